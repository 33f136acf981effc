#pragma once

// Writing a large record's one-line text out in pieces as it is made, for a file that should never
// stand whole in memory (a long journey):
//
//     streamJsonText(journey, [&](std::string_view piece) { file.write(piece); });
//
// The pieces joined are byte for byte what encodeJsonText gives; the errors are its errors too, though
// they can come after some pieces were handed over.

#include <functional>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

namespace json_detail {

// streamText, handing the text to `take` in pieces of about a mebibyte, in order.
void streamText(const std::function<void(JsonTextSink&)>& write,
                const std::function<void(std::string_view piece)>& take);

}  // namespace json_detail

template <class T>
void streamJsonText(const T& value, const std::function<void(std::string_view piece)>& take) {
    json_detail::streamText(
        [&](json_detail::JsonTextSink& sink) { json_detail::streamChecked<T>(sink, value); }, take);
}

}  // namespace roam
