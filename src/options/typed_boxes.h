#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace quillane {

// A whole-number box that lets a number beyond its range be typed and, when it is given (Enter,
// leaving the box), reports it before the box puts its last value back: dropping the key or
// reverting without a word leaves the user believing the number was taken.
class PpiBox final : public QSpinBox {
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

signals:
    void refused(const QString& typed);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// A length box that takes both "85.6" and "85,6" as a decimal number whatever the locale's own
// separator, and reports a number beyond its range as PpiBox does.
class LengthBox final : public QDoubleSpinBox {
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    double valueFromText(const QString& text) const override;

signals:
    void refused(const QString& typed);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // The text with its one separator, point or comma, made the locale's decimal point.
    QString withLocalePoint(const QString& text) const;
};

} // namespace quillane
