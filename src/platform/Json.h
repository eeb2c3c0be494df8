// A small JSON writer for the state dump: values are appended in order, objects and arrays nest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumina {

class TJsonWriter {
public:
    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    TJsonWriter& Key(std::string_view key);
    TJsonWriter& Value(int64_t v);
    TJsonWriter& Value(int v) { return Value(static_cast<int64_t>(v)); }
    TJsonWriter& Value(bool v);
    // The shortest text that reads back as the same double; null for infinities and NaN.
    TJsonWriter& Value(double v);
    TJsonWriter& Value(std::string_view utf8);
    TJsonWriter& Value(const char* utf8) { return Value(std::string_view(utf8)); }
    TJsonWriter& Null();

    const std::string& Text() const { return out_; }

private:
    void Separate();
    std::string out_;
    bool needComma_ = false;
};

// One part of the run-time state dump: writes its own keys into the dump's top-level object. Each
// subsystem provides its part; the owner object registers them and calls them in order.
using TStateDumpPart = std::function<void(TJsonWriter&)>;

}  // namespace lumina
