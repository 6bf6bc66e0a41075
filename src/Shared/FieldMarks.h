#pragma once

#include <QColor>
#include <QString>

class QWidget;

// A field whose text was refused, marked three ways so that nobody misses it: its
// background tinted red (from its own palette, so a dark theme stays dark), for a line
// edit a warning sign at its end, and the message as its tooltip and as its accessible
// description, which screen readers announce. Cleared, the field's own description and
// tooltip come back.
// Marks the field with `message`, or clears the mark when the message is empty.
void markField(QWidget* field, const QString& message);
bool isMarked(const QWidget* field);
// The background of a marked field or cell whose unmarked background is `base`.
QColor markedColour(const QColor& base);
