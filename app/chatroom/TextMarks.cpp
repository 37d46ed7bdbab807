/*
 * Merges mark attributes into an attributed string by walking its runs once and cutting each run
 * at the mark edges that fall inside it.
 */
#include "chatroom/TextMarks.h"

#include <algorithm>
#include <string_view>

ui::AttributedString TextMarks::applied(const ui::AttributedString& text, const std::vector<Mark>& marks) {
    if (marks.empty())
        return text;
    ui::AttributedString result;
    const std::string_view bytes = text.text();
    std::size_t byte = 0;
    std::size_t index = 0;  // the UTF-16 position of `byte`
    std::size_t next = 0;   // the first mark not yet passed
    text.enumerateAttributes(
        {0, text.length()}, [&](const ui::TextAttributes& attributes, ui::TextRange run, bool&) {
            const std::size_t runEnd = byte + ui::utf8OffsetFromUtf16(bytes.substr(byte), run.end() - index);
            index += ui::utf16Length(bytes.substr(byte, runEnd - byte));
            while (byte < runEnd) {
                // Because the marks are in order, those ending at or before the current byte are
                // passed for good.
                while (next < marks.size() && marks[next].end <= byte)
                    ++next;
                std::size_t stop = runEnd;
                ui::TextAttributes look = attributes;
                if (next < marks.size() && marks[next].begin <= byte) {
                    // A mark running past this run is cut at the run's end and picked up again at
                    // the start of the next.
                    stop = std::min(runEnd, marks[next].end);
                    look.merge(marks[next].attributes);
                } else if (next < marks.size()) {
                    // For "hello world" with one mark {6, 11}: "hello " goes in plain, then
                    // "world" with the mark merged.
                    stop = std::min(runEnd, marks[next].begin);
                }
                result.append(bytes.substr(byte, stop - byte), look);
                byte = stop;
            }
        });
    return result;
}
