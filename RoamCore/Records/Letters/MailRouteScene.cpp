/*
 * Decodes and encodes a mail-route scene and judges whether it can be drawn. fromJson accepts
 * lists of any length and numbers of any size, so a decoded scene has to pass isValid before its
 * size, frames or anchor are relied on. isValid settles the size first, because the anchor and the
 * frames are measured against it.
 */
#include "RoamCore/Records/Letters/MailRouteScene.hpp"

#include <algorithm>

#include "RoamCore/Support/Text.hpp"

namespace roam {

bool MailRouteScene::isValid(const std::set<std::string>& symbols) const {
    // Two entries must be certain before they are indexed, here and in width() and height(), which
    // do not check.
    if (size.size() != 2)
        return false;
    const std::int64_t w = size[0];
    const std::int64_t h = size[1];
    if (w < 1 || w > maxWidth || h < 1 || h > maxHeight)
        return false;
    if (frames.empty() || frames.size() > maxFrames)
        return false;
    if (sequence.empty() || sequence.size() > maxSequence)
        return false;
    // The count is made signed to compare with the signed indices, so negative ones are refused
    // too. Two frames allow only 0 and 1.
    const auto frameCount = static_cast<std::int64_t>(frames.size());
    if (!std::all_of(sequence.begin(), sequence.end(),
                     [frameCount](std::int64_t index) { return index >= 0 && index < frameCount; }))
        return false;
    // Written so that a value that is not a number fails too.
    if (!(interval >= minInterval && interval <= maxInterval))
        return false;
    if (pet) {
        if (pet->size() != 2)
            return false;
        const std::int64_t x = (*pet)[0];
        const std::int64_t y = (*pet)[1];
        // The ranges differ because y is the baseline below the lowest row. In a picture 40 rows
        // high, y = 40 puts that row on 39, the last one, while y = 0 would put it on −1.
        if (x < 0 || x > w - 1 || y < 1 || y > h)
            return false;
    }
    for (const std::vector<std::string>& frame : frames) {
        if (static_cast<std::int64_t>(frame.size()) != h)
            return false;
        for (const std::string& row : frame) {
            // Width is counted in user-perceived characters, not bytes, so each piece can be
            // looked up whole among the symbols.
            const std::vector<std::string> pixels = text::graphemes(row);
            if (static_cast<std::int64_t>(pixels.size()) != w)
                return false;
            for (const std::string& pixel : pixels)
                if (!symbols.contains(pixel))
                    return false;
        }
    }
    return true;
}

MailRouteScene MailRouteScene::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    MailRouteScene scene;
    scene.size = r.required<std::vector<std::int64_t>>("size");
    scene.interval = r.required<double>("interval");
    scene.frames = r.required<std::vector<std::vector<std::string>>>("frames");
    scene.sequence = r.required<std::vector<std::int64_t>>("sequence");
    scene.pet = r.optional<std::vector<std::int64_t>>("pet");
    return scene;
}

void to_json(Json& json, const MailRouteScene& scene) {
    JsonObjectWriter w(json);
    w.put("size", scene.size);
    w.put("interval", scene.interval);
    w.put("frames", scene.frames);
    w.put("sequence", scene.sequence);
    w.putIfPresent("pet", scene.pet);
}

}  // namespace roam
