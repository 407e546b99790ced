#include "typed_boxes.h"

#include <QLocale>

namespace quillane {

namespace {

// Longer numbers are no calibration anyone means, and could overflow.
constexpr int kLongestNumber = 9;

bool AllDigits(const QString& text)
{
    if (text.isEmpty() || text.size() > kLongestNumber) return false;
    for (const QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

// Digits with at most one decimal point.
bool PlainNumber(const QString& text, QChar point)
{
    if (text.isEmpty() || text.size() > kLongestNumber + 3) return false;
    int points = 0;
    for (const QChar c : text) {
        if (c == point) ++points;
        else if (!c.isDigit()) return false;
    }
    return points <= 1 && text != QString(point);
}

} // namespace

QValidator::State PpiBox::validate(QString& input, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state == QValidator::Invalid && AllDigits(input.trimmed())) return QValidator::Intermediate;
    return state;
}

void PpiBox::fixup(QString& input) const
{
    QSpinBox::fixup(input);
    const QString typed = input.trimmed();
    bool ok = false;
    const qlonglong number = typed.toLongLong(&ok);
    // fixup is asked of a const box; the report changes nothing in it.
    if (ok && (number < minimum() || number > maximum())) emit const_cast<PpiBox*>(this)->refused(typed);
}

QString LengthBox::withLocalePoint(const QString& text) const
{
    const QString point = locale().decimalPoint();
    if (point.size() != 1) return text;
    const qsizetype dots = text.count(QLatin1Char('.'));
    const qsizetype commas = text.count(QLatin1Char(','));
    // With both, or several, the text is not one plain decimal number: the locale decides.
    if (dots + commas != 1) return text;
    QString result = text;
    result.replace(dots ? QLatin1Char('.') : QLatin1Char(','), point.at(0));
    return result;
}

double LengthBox::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(withLocalePoint(text));
}

QValidator::State LengthBox::validate(QString& input, int& pos) const
{
    // The same number of characters: the cursor stays where it was.
    input = withLocalePoint(input);
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    const QString point = locale().decimalPoint();
    if (state != QValidator::Invalid || point.size() != 1 || !PlainNumber(input.trimmed(), point.at(0))) return state;
    // Too many decimals stays refused at the key; only a length beyond the range waits for Enter.
    bool ok = false;
    const double number = locale().toDouble(input.trimmed(), &ok);
    return ok && number > maximum() ? QValidator::Intermediate : state;
}

void LengthBox::fixup(QString& input) const
{
    QDoubleSpinBox::fixup(input);
    const QString typed = withLocalePoint(input.trimmed());
    bool ok = false;
    const double number = locale().toDouble(typed, &ok);
    if (ok && (number < minimum() || number > maximum())) emit const_cast<LengthBox*>(this)->refused(input.trimmed());
}

} // namespace quillane
