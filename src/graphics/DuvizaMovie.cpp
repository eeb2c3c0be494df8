// Movie decoding with FFmpeg: demuxing, video and audio decoding, scaling to 5-6-5, resampling.
#include "graphics/DuvizaMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace lumina {

namespace {

// Turns a negative FFmpeg return code into its message text; Fail puts that text inside the
// exception raised by the constructor.
std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

[[noreturn]] void Fail(const std::string& reason) { throw EDirectShowError("Errore DirectShow (" + reason + ")"); }

// Each FFmpeg free function takes a pointer to the pointer. Each deleter therefore passes the
// address of its own parameter copy and leaves the unique_ptr's stored pointer alone.
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Returns null on any failure (no decoder for the codec id, parameters that cannot be copied, or
// an open that fails). The constructor then treats the stream as absent rather than raising.
CodecPtr OpenDecoder(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
    ctx->thread_count = 1;  // the same pictures on every run
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
    return ctx;
}

}  // namespace

// Holds all decoding state behind the movie object. `pending` holds the next decoded picture until
// its time comes, and `current` is the picture DrawTo shows. Advance is the only code that moves a
// frame from one to the other.
struct TDuvizaMovie::TState {
    // Owned as a raw pointer and closed in the destructor; the stream indices below are -1 when
    // the file has no usable stream of that kind.
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    CodecPtr video;
    CodecPtr audio;
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    FramePtr current{av_frame_alloc()};
    FramePtr pending{av_frame_alloc()};
    FramePtr audioFrame{av_frame_alloc()};
    bool havePending = false;
    bool haveCurrent = false;
    bool newPicture = false;
    // Times in milliseconds: Advance compares pendingMs - firstMs with its clock, so the first
    // decoded picture defines movie time zero.
    int64_t pendingMs = 0;
    int64_t firstMs = 0;
    bool haveFirst = false;
    // Time of the last received picture, used by FrameMs to invent a time for a frame without a
    // timestamp.
    int64_t lastMs = 0;
    bool demuxEnded = false;
    bool videoDrained = false;
    // Counted in resampled stereo frames (two int16 samples each), even when no sound output is
    // given. Advance uses this count to pace sound-only files.
    int64_t soundPushed = 0;  // frames handed to the sound output
    std::vector<int16_t> soundBuffer;
    // Reused across DrawTo calls through sws_getCachedContext; freed by hand in the destructor.
    SwsContext* scaler = nullptr;
    std::vector<uint16_t> picture;

    // Members are destroyed after this body runs, so the decoder contexts and frames are freed
    // after the input is closed.
    ~TState()
    {
        sws_freeContext(scaler);
        avformat_close_input(&format);
    }

    // Converts the frame's best-effort timestamp from the stream's time base to milliseconds; with
    // time base 1/90000 a timestamp of 180000 gives 2000.
    int64_t FrameMs(const AVFrame* f)
    {
        const int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) {
            const AVRational rate = format->streams[videoIndex]->avg_frame_rate;
            // Without a timestamp the frame is placed one frame period after the last one. At 25/1
            // fps the period is av_rescale(1000, 1, 25) = 40 ms, and an unknown rate also gives
            // 40. The max keeps time moving forward when a very high rate rounds the step to 0.
            const int64_t step = rate.num > 0 && rate.den > 0 ? av_rescale(1000, rate.den, rate.num) : 40;
            return lastMs + std::max<int64_t>(step, 1);
        }
        return av_rescale_q(ts, format->streams[videoIndex]->time_base, AVRational{1, 1000});
    }

    // Resamples one decoded frame (or, given null, whatever the resampler still buffers) to
    // interleaved stereo S16 at kOutputRate. swr_get_out_samples gives an upper bound on output
    // frames, so the buffer is sized at two samples per frame.
    void PushSound(TMovieSoundOut* sound, const AVFrame* in)
    {
        if (!resampler) return;
        // A null frame means zero input samples, which asks the resampler to give out its buffered
        // tail.
        const int maxOut = swr_get_out_samples(resampler.get(), in ? in->nb_samples : 0);
        if (maxOut <= 0) return;
        soundBuffer.resize(static_cast<size_t>(maxOut) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(soundBuffer.data())};
        const int got = swr_convert(resampler.get(), out, maxOut, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                                    in ? in->nb_samples : 0);
        if (got <= 0) return;
        // `got` counts frames per channel, so the span holds got·2 samples; without an output the
        // sound is dropped but still counted.
        if (sound) sound->Push(std::span<const int16_t>(soundBuffer.data(), static_cast<size_t>(got) * 2));
        soundPushed += got;
    }

    // Sends one packet, or null to start draining, and then takes every frame the decoder has
    // ready.
    void DecodeSound(TMovieSoundOut* sound, const AVPacket* pkt)
    {
        if (!audio) return;
        // Only a failed send of a real packet stops here; on the flush call a failed send still
        // falls through, so the frames already decoded and the resampler's tail are still
        // delivered.
        if (avcodec_send_packet(audio.get(), pkt) < 0 && pkt) return;  // a broken packet is skipped
        while (avcodec_receive_frame(audio.get(), audioFrame.get()) == 0) {
            PushSound(sound, audioFrame.get());
            // Unreferencing lets the same frame object receive the next decoded frame.
            av_frame_unref(audioFrame.get());
        }
        if (!pkt) PushSound(sound, nullptr);  // what the resampler still holds
    }

    // Reads one packet; at the end of the file the decoders are flushed.
    void ReadPacket(TMovieSoundOut* sound)
    {
        // Any negative result, end of file or read error alike, is treated as the end of the data.
        const int r = av_read_frame(format, packet.get());
        if (r < 0) {
            demuxEnded = true;
            // A null packet puts the video decoder into draining, after which ReceivePicture
            // returns the remaining pictures and finally AVERROR_EOF.
            if (video) avcodec_send_packet(video.get(), nullptr);
            DecodeSound(sound, nullptr);
            return;
        }
        // Advance reads a packet only after ReceivePicture found no picture waiting, so the
        // decoder has been emptied before each send. Packets of other streams are only released.
        if (packet->stream_index == videoIndex && video) avcodec_send_packet(video.get(), packet.get());
        else if (packet->stream_index == audioIndex) DecodeSound(sound, packet.get());
        // Releases the packet's data so that the same packet object can be filled by the next
        // av_read_frame.
        av_packet_unref(packet.get());
    }

    // A decoded picture waiting for its time; false when the decoder needs input or is drained.
    bool ReceivePicture()
    {
        // Only called while no picture is pending, so `pending` is free to be filled.
        const int r = avcodec_receive_frame(video.get(), pending.get());
        // AVERROR_EOF only comes after the null packet sent at the end of the file; other failures
        // just mean that more input is needed.
        if (r == AVERROR_EOF) videoDrained = true;
        if (r != 0) return false;
        pendingMs = FrameMs(pending.get());
        lastMs = pendingMs;
        // The first picture received anchors movie time; Advance may later move the anchor.
        if (!haveFirst) {
            firstMs = pendingMs;
            haveFirst = true;
        }
        havePending = true;
        return true;
    }
};

// Picks the best video stream, and with sound the best audio stream. A stream whose decoder or
// resampler cannot be set up is dropped. Only a file left with neither stream raises.
TDuvizaMovie::TDuvizaMovie(const std::string& path, bool withSound) : s_(std::make_unique<TState>())
{
    int r = avformat_open_input(&s_->format, path.c_str(), nullptr, nullptr);
    if (r < 0) Fail(AvError(r));
    r = avformat_find_stream_info(s_->format, nullptr);
    if (r < 0) Fail(AvError(r));
    // av_find_best_stream returns a negative value when there is no such stream, which leaves the
    // index negative.
    s_->videoIndex = av_find_best_stream(s_->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s_->videoIndex >= 0) {
        s_->video = OpenDecoder(s_->format->streams[s_->videoIndex]);
        // A video stream that cannot be decoded is treated as absent, so its packets fall through
        // to the release in ReadPacket.
        if (!s_->video) s_->videoIndex = -1;
    }
    if (withSound) {
        s_->audioIndex = av_find_best_stream(s_->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (s_->audioIndex >= 0) s_->audio = OpenDecoder(s_->format->streams[s_->audioIndex]);
        if (s_->audio) {
            SwrContext* swr = nullptr;
            // The resampler converts any input layout, sample format and rate into stereo signed
            // 16-bit at kOutputRate.
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            AVChannelLayout in = s_->audio->ch_layout;
            // A layout reporting no channels is replaced by the default two-channel layout so that
            // the resampler can still be configured.
            if (in.nb_channels <= 0) av_channel_layout_default(&in, 2);
            if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &in, s_->audio->sample_fmt,
                                    s_->audio->sample_rate, 0, nullptr) == 0 &&
                swr && swr_init(swr) == 0) {
                s_->resampler.reset(swr);
            } else {
                swr_free(&swr);
                // Without a resampler the sound is dropped entirely; the audio decoder is freed,
                // and the movie may still play its video.
                s_->audio.reset();
            }
        }
        if (!s_->audio) s_->audioIndex = -1;
    }
    // Throwing here still frees TState, because the member s_ was already fully constructed.
    if (!s_->video && !s_->audio) Fail("no stream that can be played");
}

TDuvizaMovie::~TDuvizaMovie() = default;

bool TDuvizaMovie::HasVideo() const { return s_->video != nullptr; }
bool TDuvizaMovie::HasSound() const { return s_->audio != nullptr; }
bool TDuvizaMovie::NewPicture() const { return s_->newPicture; }

// Each step either shows the pending picture when it is due, receives a decoded picture, or reads
// one more packet. Decoding therefore stops one picture ahead of the clock. `ms` is the time since
// playback started, and newPicture reports only what happened in this call.
bool TDuvizaMovie::Advance(int64_t ms, TMovieSoundOut* sound)
{
    TState& s = *s_;
    s.newPicture = false;
    // Bounded work per call; a file with long runs of other packets simply continues next frame.
    for (int step = 0; step < 4096; ++step) {
        if (s.havePending) {
            // Example: firstMs 1000 and pendingMs 1040 give due 40; at ms 30 the call returns and
            // waits, and at ms 40 the picture becomes current.
            int64_t due = s.pendingMs - s.firstMs;
            // Timestamps that jump far ahead (or back) are re-anchored instead of waited for.
            if (due > ms + 2000 || due < ms - 2000) {
                // Example: due 10000 at ms 3000 sets firstMs to pendingMs - 3000, so this picture
                // shows now and later pictures are timed from the new anchor.
                s.firstMs = s.pendingMs - ms;
                due = ms;
            }
            if (due > ms) return true;
            // Swapping keeps both frames allocated. When several pictures are due in one call,
            // each replaces the last, so only the latest due picture is shown.
            std::swap(s.current, s.pending);
            av_frame_unref(s.pending.get());
            s.havePending = false;
            s.haveCurrent = true;
            s.newPicture = true;
            continue;
        }
        if (s.video) {
            // A received picture goes back to the timing check at the top of the loop.
            if (s.ReceivePicture()) continue;
            // Draining only happens after the end of the file, when ReadPacket has already flushed
            // the sound.
            if (s.videoDrained) return false;
        } else {
            // Sound alone stops decoding once the pushed sound is more than 250 ms ahead. For
            // example, 55125 frames at 44100 Hz is 1250 ms, which at ms 1000 is not yet past 1250,
            // so decoding goes on.
            if (s.demuxEnded) return false;
            // Sound alone: decode a little ahead of the clock.
            if (s.soundPushed * 1000 / kOutputRate > ms + 250) return true;
        }
        // After the end of the file no packets are read. A video decoder that gives neither a
        // picture nor its end gets one more try, and a second failure ends the movie rather than
        // looping.
        if (s.demuxEnded) {
            if (!s.video) return false;
            if (!s.ReceivePicture()) return false;
            continue;
        }
        // One packet per step; the bound of 4096 steps caps the work done in a single call.
        s.ReadPacket(sound);
    }
    // The step bound was reached with the movie unfinished; the next call carries on from the same
    // state.
    return true;
}

// Scales the current picture to the rectangle's size, capped at kMaxPictureSide per side, into a
// 5-6-5 buffer. Only the part inside the board is then copied, so clipping never shifts the
// picture.
void TDuvizaMovie::DrawTo(TDuvizaBoard& board, const TRect& rect)
{
    TState& s = *s_;
    if (!s.haveCurrent || !s.video) return;
    const AVFrame* f = s.current.get();
    const int w = std::min(rect.Width(), kMaxPictureSide);
    const int h = std::min(rect.Height(), kMaxPictureSide);
    if (w <= 0 || h <= 0 || f->width <= 0 || f->height <= 0) return;
    // The target is the possibly capped w×h area at the rectangle's top-left, intersected with the
    // board.
    const TRect target = Intersect(TRect{rect.Left, rect.Top, rect.Left + w, rect.Top + h}, board.BoundsRect());
    if (target.IsEmpty()) return;
    // Returns the same context when the sizes and formats are unchanged; otherwise it frees the
    // old one and builds a new one.
    s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                    AV_PIX_FMT_RGB565LE, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) return;
    s.picture.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(s.picture.data()), nullptr, nullptr, nullptr};
    // Two bytes per 5-6-5 pixel, one packed plane.
    int dstStride[4] = {w * 2, 0, 0, 0};
    if (sws_scale(s.scaler, f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return;
    for (int y = target.Top; y < target.Bottom; ++y) {
        // Example: rect.Left -10 and board left 0 make target.Left 0, so each copied row starts 10
        // pixels into the scaled row.
        const uint16_t* src = s.picture.data() + static_cast<size_t>(y - rect.Top) * static_cast<size_t>(w) +
                              static_cast<size_t>(target.Left - rect.Left);
        std::copy(src, src + target.Width(), board.ScanLine(y) + target.Left);
    }
}

}  // namespace lumina
