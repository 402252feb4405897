#pragma once
// Small readers for the texts the game service sends back, shared by the service client and the
// match statistics. Nothing here logs.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace game::servicetext {

// A 32-bit decimal integer: optional surrounding white space, an optional sign, digits. Nothing else.
bool TryParseInt32(std::string_view text, int& out);

// Null, empty or only white space.
bool IsBlank(std::string_view text);

// The text form of a reply value: a string's content, null as the empty text, anything else as
// its JSON text.
std::string TextForm(const nlohmann::json& value);

// A reply body made fit for a toast or a log line: a JSON object loses its "key" members (any
// letter case), and the text is cut to a bounded length on a character boundary.
std::string ShownReply(const std::string& body);
// The same for a body already parsed into `parsed`; parses again only when it carries a "key".
std::string ShownReply(const nlohmann::json& parsed, const std::string& body);

// The text with every occurrence of `secret` replaced by "***"; unchanged for a secret too short
// to tell from ordinary words.
std::string Redact(std::string text, const std::string& secret);

}  // namespace game::servicetext
