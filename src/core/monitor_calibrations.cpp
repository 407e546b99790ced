/*
 * Keeps a per-monitor list of pixels-per-inch calibrations and turns it to and from a line-based
 * text file. MonitorKey derives a one-word key from what the window system reports about a
 * monitor. ParseMonitorCalibrations reads "X Y KEY" lines through TakeNumber and ValidKey.
 * FormatMonitorCalibrations writes the list back through the same ValidCalibration and ValidKey
 * checks, so whatever it writes parses again. RememberMonitorCalibration moves an entry to the
 * front, so list order is most recently used first, and both the parser and the cap keep the front
 * of the list.
 */
#include "monitor_calibrations.h"

#include "pixel_density.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quillane {

namespace {

// Starts with '#', which the parser skips as a comment line.
constexpr std::string_view kHeader = "# Quillane monitor calibrations: pixels per inch across, down, monitor\n";

// Copies bytes 0x21..0x7E except '%' unchanged and writes every other byte as '%' plus two
// uppercase hex digits. A blank becomes "%20" and '%' becomes "%25", so the result never holds a
// blank and the escaping can't be confused with a literal '%'.
void AppendEscaped(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

// Accepts the same printable range as AppendEscaped, but '%' is allowed because escapes contain
// it. An empty key or one containing a blank fails, which is what makes a key the last field of a
// line.
bool ValidKey(std::string_view key)
{
    return !key.empty() && key.size() < kMonitorCalibrationLineMax
           && std::all_of(key.begin(), key.end(), [](char c) {
                  const auto byte = static_cast<unsigned char>(c);
                  return byte > 0x20 && byte < 0x7F;
              });
}

// 20..2000, the range a typed calibration may take.
bool ValidCalibration(int value) { return value >= kTypedCalibrationMin && value <= kTypedCalibrationMax; }

// A decimal number of 20..2000 up to the next blank, without sign or leading zeros' tricks.
std::optional<int> TakeNumber(std::string_view& rest)
{
    // The blank must be at index 1..4, so a number has at most four digits and must be followed by
    // another field.
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos || blank == 0 || blank > 4) return std::nullopt;
    const std::string_view digits = rest.substr(0, blank);
    // Only digits pass, so a sign never reaches from_chars.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int value = 0;
    // One to four digits always parse into an int, so the result needs no check.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!ValidCalibration(value)) return std::nullopt;
    // Consumes the number and exactly one blank. A second blank would put the next blank at index
    // 0 and fail the next call.
    rest.remove_prefix(blank + 1);
    return value;
}

std::optional<MonitorCalibration> ParseLine(std::string_view line)
{
    // Damaged lines are refused before any work is done on them.
    if (line.size() > kMonitorCalibrationLineMax) return std::nullopt;
    const std::optional<int> x = TakeNumber(line);
    if (!x) return std::nullopt;
    const std::optional<int> y = TakeNumber(line);
    // What remains after both numbers must be exactly the key. For example, "96 100 edid:A/B/C"
    // gives x 96, y 100 and key "edid:A/B/C", while a trailing blank makes ValidKey fail.
    if (!y || !ValidKey(line)) return std::nullopt;
    return MonitorCalibration{std::string(line), *x, *y};
}

} // namespace

std::string MonitorKey(const MonitorIdentity& monitor)
{
    std::string key;
    // Any single non-empty EDID field chooses the edid form. Missing fields stay as empty segments
    // between the slashes.
    if (!monitor.manufacturer.empty() || !monitor.model.empty() || !monitor.serialNumber.empty()) {
        key = "edid:";
        AppendEscaped(key, monitor.manufacturer);
        key += '/';
        AppendEscaped(key, monitor.model);
        key += '/';
        AppendEscaped(key, monitor.serialNumber);
    } else {
        key = "output:";
        AppendEscaped(key, monitor.outputName);
        key += '/' + std::to_string(monitor.widthPixels) + 'x' + std::to_string(monitor.heightPixels);
        // An unknown size would tie the key to whatever stood in for it.
        if (monitor.widthMillimetres > 0 && monitor.heightMillimetres > 0)
            key += '/' + std::to_string(monitor.widthMillimetres) + 'x' + std::to_string(monitor.heightMillimetres);
    }
    // An over-long name is cut so that the line still fits; the sizes or serial that made it
    // unique are kept at its end.
    constexpr std::size_t keep = kMonitorCalibrationLineMax / 2;
    // keep is 512, so an over-long key becomes its first 256 bytes, '~' and its last 256 bytes.
    // That is 513 bytes, well under the line limit, and '~' passes ValidKey.
    if (key.size() > keep) key = key.substr(0, keep / 2) + '~' + key.substr(key.size() - keep / 2);
    return key;
}

std::vector<MonitorCalibration> ParseMonitorCalibrations(std::string_view text)
{
    std::vector<MonitorCalibration> result;
    // Stops reading once the list is full, so later lines are ignored.
    while (!text.empty() && result.size() < kMonitorCalibrationsMax) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The rest is consumed before the break so the loop position stays consistent.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A line cut short by a full disk or a kill has no end: it is not trusted.
        if (end == std::string_view::npos) break;
        // Blank lines and comment lines, the header among them, are skipped.
        if (line.empty() || line.front() == '#') continue;
        const std::optional<MonitorCalibration> entry = ParseLine(line);
        // The first line with a key wins. Since the file is written most recent first, a later
        // duplicate is an older entry and is dropped.
        if (entry && !FindMonitorCalibration(result, entry->key)) result.push_back(*entry);
    }
    return result;
}

std::string FormatMonitorCalibrations(const std::vector<MonitorCalibration>& calibrations)
{
    std::string text(kHeader);
    std::size_t lines = 0;
    for (const MonitorCalibration& c : calibrations) {
        // Counts only the lines actually written, so skipped entries don't use up any of the 64
        // slots.
        if (lines == kMonitorCalibrationsMax) break;
        if (!ValidCalibration(c.x) || !ValidCalibration(c.y) || !ValidKey(c.key)) continue;
        // to_string of 20..2000 gives two to four unsigned digits, the form TakeNumber accepts.
        // The final '\n' matters because the parser discards a line without one.
        text += std::to_string(c.x) + ' ' + std::to_string(c.y) + ' ' + c.key + '\n';
        ++lines;
    }
    return text;
}

std::optional<MonitorCalibration> FindMonitorCalibration(const std::vector<MonitorCalibration>& calibrations,
                                                         std::string_view key)
{
    // Linear search that returns a copy of the first entry with the key.
    const auto found = std::find_if(calibrations.begin(), calibrations.end(),
                                    [key](const MonitorCalibration& c) { return c.key == key; });
    if (found == calibrations.end()) return std::nullopt;
    return *found;
}

void RememberMonitorCalibration(std::vector<MonitorCalibration>& calibrations, const MonitorCalibration& calibration)
{
    // Removes every entry with this key, so the list keeps at most one entry per key.
    std::erase_if(calibrations, [&](const MonitorCalibration& c) { return c.key == calibration.key; });
    // Front insertion is what makes the list most recently used first.
    calibrations.insert(calibrations.begin(), calibration);
    // With 64 entries and a new key, the size reaches 65 and the last, least recently used, entry
    // is dropped.
    if (calibrations.size() > kMonitorCalibrationsMax) calibrations.resize(kMonitorCalibrationsMax);
}

} // namespace quillane
