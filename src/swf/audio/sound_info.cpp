#include "sound_info.h"

namespace swf::audio {

namespace {
constexpr float kUnity = 32768.0f;
}

StereoGain envelopeGain(const std::vector<EnvelopePoint>& envelope, std::uint64_t pos44)
{
    if (envelope.empty())
        return {};
    const EnvelopePoint* prev = &envelope.front();
    if (pos44 <= prev->pos44)
        return {prev->left / kUnity, prev->right / kUnity};
    for (std::size_t i = 1; i < envelope.size(); ++i) {
        const EnvelopePoint& next = envelope[i];
        if (pos44 < next.pos44) {
            if (next.pos44 <= prev->pos44)
                break;
            const float t = static_cast<float>(pos44 - prev->pos44) / static_cast<float>(next.pos44 - prev->pos44);
            return {(prev->left + (next.left - prev->left) * t) / kUnity,
                    (prev->right + (next.right - prev->right) * t) / kUnity};
        }
        prev = &next;
    }
    return {prev->left / kUnity, prev->right / kUnity};
}

}  // namespace swf::audio
