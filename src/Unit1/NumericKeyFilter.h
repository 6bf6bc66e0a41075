#pragma once

#include <QObject>

class QLineEdit;

// FilterNumericKey: sees every character typed into a number field before the field
// takes it. A full stop or a comma becomes the locale separator; digits, the
// separator, "-", backspace and the null character pass; anything else is dropped with
// the notice "Invalid numeric format : " and the character. It judges single characters,
// not the resulting text, so a field can still hold a text that does not convert.
// Chords with Alt or Meta never reach it; Ctrl+letter does, and is refused.
class NumericKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit NumericKeyFilter(QObject* parent = nullptr) : QObject(parent) {}

    // Filters the keys typed into `field` from now on.
    void watch(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool resending_ = false;
};

// Whether the filter lets `typed` through; if so, `accepted` is the character the field
// takes (a full stop or a comma becomes `separator`).
bool acceptNumericChar(QChar typed, char separator, QChar& accepted);
