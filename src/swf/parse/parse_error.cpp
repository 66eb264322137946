#include "swf/parse/parse_error.h"

#include <cstdio>

namespace swf {

const char* errorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Truncated:
            return "truncated";
        case ErrorKind::BadSignature:
            return "bad signature";
        case ErrorKind::BadHeader:
            return "bad header";
        case ErrorKind::Decompress:
            return "decompression failed";
        case ErrorKind::LimitExceeded:
            return "limit exceeded";
        case ErrorKind::Malformed:
            return "malformed";
        case ErrorKind::LengthMismatch:
            return "length mismatch";
    }
    return "error";
}

std::string ParseError::toString() const {
    char head[96];
    std::snprintf(head, sizeof head, "%s (tag %u at byte %llu)", errorKindName(kind),
                  unsigned(tagCode), static_cast<unsigned long long>(offset));
    std::string s = head;
    if (!detail.empty()) {
        s += ": ";
        s += detail;
    }
    return s;
}

}  // namespace swf
