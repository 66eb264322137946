#pragma once
// The error type of the parser: what went wrong, in which tag, at which byte of
// the (decompressed) movie. The parser never throws across its public API.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace swf {

enum class ErrorKind {
    Truncated,       // read past the end of the file or of a tag body
    BadSignature,    // not FWS / CWS / ZWS
    BadHeader,       // impossible header values
    Decompress,      // zlib / LZMA stream is corrupt
    LimitExceeded,   // a budget of Limits was hit
    Malformed,       // values inside a tag make no sense
    LengthMismatch,  // a tag body was not consumed exactly; re-synced to the tag end
};

const char* errorKindName(ErrorKind kind);

struct ParseError {
    ErrorKind kind = ErrorKind::Malformed;
    uint16_t tagCode = 0;  // 0 when the error is outside any tag (header)
    uint64_t offset = 0;   // byte offset in the uncompressed movie (header included)
    std::string detail;

    std::string toString() const;
};

// A value or a ParseError.
template <class T>
class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(ParseError error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const ParseError& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, ParseError> v_;
};

}  // namespace swf
