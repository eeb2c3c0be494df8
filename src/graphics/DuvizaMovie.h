// Movies: AVI and MPG files decoded with FFmpeg, their pictures scaled into a rectangle of the screen
// board and their sound handed to the audio side as 44.1 kHz stereo.
#pragma once

#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace lumina {

// A movie or MP3 that cannot be played: "Errore DirectShow (%s)" for movies.
class EDirectShowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plays a movie's sound; the audio side provides it. Frames are interleaved stereo at 44,100 Hz.
class TMovieSoundOut {
public:
    virtual ~TMovieSoundOut() = default;
    // A movie starts: the queue is emptied and sound is let through.
    virtual void Begin() = 0;
    // Queues sound behind what is queued; what does not fit is dropped.
    virtual void Push(std::span<const int16_t> stereo) = 0;
    // Frames queued and not yet played.
    virtual size_t Queued() = 0;
    // The movie is over: the queue is emptied.
    virtual void End() = 0;
};

class TDuvizaMovie {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kMaxPictureSide = 2048;

    // Opens the file and its decoders; raises EDirectShowError when it holds nothing to play.
    TDuvizaMovie(const std::string& path, bool withSound);
    ~TDuvizaMovie();
    TDuvizaMovie(const TDuvizaMovie&) = delete;
    TDuvizaMovie& operator=(const TDuvizaMovie&) = delete;

    bool HasVideo() const;
    bool HasSound() const;

    // Decodes up to the picture due `ms` milliseconds after the start, handing decoded sound to `sound`.
    // False once there is nothing more to show or decode.
    bool Advance(int64_t ms, TMovieSoundOut* sound);
    // A new picture became current in the last Advance.
    bool NewPicture() const;
    // Draws the current picture scaled to `rect` (board coordinates), clipped to the board.
    void DrawTo(TDuvizaBoard& board, const TRect& rect);

private:
    struct TState;
    std::unique_ptr<TState> s_;
};

}  // namespace lumina
