// A strict check of HTML text: every element but the void ones (br, meta) opened and closed in
// order, no self-closed element, attribute values in double quotes, and no bare "<", ">" or "&"
// in text or values.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace fixtures {

// Empty when the text passes; otherwise what is wrong and where.
inline std::string HtmlProblem(const std::string& html) {
    // Holds the lower-cased names of the elements still open, innermost last, so <B> closed by
    // </b> matches.
    std::vector<std::string> open;
    size_t i = 0;
    const auto at = [&html](size_t pos) {
        return " at " + std::to_string(pos) + ": " + html.substr(pos, 40);
    };
    // Reads a name at the shared position i and moves i past it. When no letter, digit or hyphen
    // stands there, it returns an empty name and leaves i where it was.
    const auto name = [&html, &i] {
        std::string n;
        while (i < html.size() &&
               (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-'))
            n += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i++])));
        return n;
    };
    // Judges the form alone: one to nine characters between "&" and ";", letters or digits, with
    // "#" allowed only as the first. "&amp;" and "&#39;" pass, "&;" does not.
    const auto entity = [&html](size_t pos) {
        const size_t semi = html.find(';', pos);
        if (semi == std::string::npos || semi == pos + 1 || semi > pos + 10) return false;
        for (size_t k = pos + 1; k < semi; ++k)
            if (!std::isalnum(static_cast<unsigned char>(html[k])) &&
                !(k == pos + 1 && html[k] == '#'))
                return false;
        return true;
    };
    while (i < html.size()) {
        const char c = html[i];
        if (c == '>') return "bare '>'" + at(i);
        if (c == '&') {
            if (!entity(i)) return "bare '&'" + at(i);
            // Stepping over the "&" is enough, since the rest of an accepted entity reads as plain
            // text.
            ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        const size_t start = i++;
        if (html.compare(i, 8, "!DOCTYPE") == 0) {
            // Even a blank or line end before the doctype is refused.
            if (start != 0) return "doctype not first" + at(start);
            i = html.find('>', i);
            if (i == std::string::npos) return "unended doctype";
            ++i;
            continue;
        }
        const bool closing = i < html.size() && html[i] == '/';
        if (closing) ++i;
        const std::string tag = name();
        // A "<" followed by a blank, or by the "!" of a comment, ends here too.
        if (tag.empty()) return "bare '<'" + at(start);
        if (closing) {
            if (i >= html.size() || html[i] != '>') return "bad closing tag" + at(start);
            ++i;
            // Only the innermost open element may close: in "<b><i></b>" the "</b>" is reported
            // because "i" is on top.
            if (open.empty() || open.back() != tag)
                return "</" + tag + "> closes nothing open" + at(start);
            open.pop_back();
            continue;
        }
        while (true) {
            while (i < html.size() && html[i] == ' ') ++i;
            if (i >= html.size()) return "unended tag" + at(start);
            if (html[i] == '>') break;
            if (html[i] == '/') return "self-closed <" + tag + ">" + at(start);
            // The order matters: name() first moves i to the "=", and the bounds checks come
            // before each character is read.
            if (name().empty() || i >= html.size() || html[i] != '=' || i + 1 >= html.size() ||
                html[i + 1] != '"')
                return "attribute without a quoted value" + at(start);
            i += 2;
            const size_t end = html.find('"', i);
            if (end == std::string::npos) return "unended attribute value" + at(start);
            for (size_t k = i; k < end; ++k) {
                if (html[k] == '<' || html[k] == '>') return "'<' or '>' in a value" + at(start);
                if (html[k] == '&' && !entity(k)) return "bare '&' in a value" + at(start);
            }
            i = end + 1;
        }
        ++i;
        // Void elements are never pushed, so a "</br>" is reported as closing nothing open.
        if (tag != "br" && tag != "meta") open.push_back(tag);
    }
    if (!open.empty()) return "<" + open.back() + "> never closed";
    return std::string();
}

}  // namespace fixtures
