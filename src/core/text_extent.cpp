/*
 * Rewrites every digit of a text as the digit that the canvas's current font draws widest,
 * measuring each digit one by one.
 */
#include "text_extent.h"

namespace quillane {

std::string WithWidestDigits(Canvas& canvas, std::string text)
{
    bool hasDigits = false;
    for (const char c : text) hasDigits = hasDigits || (c >= '0' && c <= '9');
    if (!hasDigits) return text;
    char widest = '0';
    int widestWidth = canvas.TextWidth(std::string(1, widest));
    for (char digit = '1'; digit <= '9'; ++digit) {
        const int width = canvas.TextWidth(std::string(1, digit));
        // On a tie the earlier digit stays, starting from '0'.
        if (width > widestWidth) {
            widest = digit;
            widestWidth = width;
        }
    }
    for (char& c : text)
        if (c >= '0' && c <= '9') c = widest;
    return text;
}

} // namespace quillane
