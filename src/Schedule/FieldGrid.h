#pragma once

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Caption and field on one line, a unit after the field where it has one. The caption's
// "&" gives the field its Alt+letter; the problems go to the list beside the table, so
// nothing under the field appears or goes while typing.
class FieldGrid {
public:
    explicit FieldGrid(QGroupBox* box) : box_(box), grid_(new QGridLayout(box)) {
        grid_->setColumnStretch(1, 1);
    }
    void add(const QString& caption, QWidget* field, const QString& unit = {}) {
        auto* captionLabel = new QLabel(caption, box_);
        captionLabel->setBuddy(field);
        grid_->addWidget(captionLabel, row_, 0);
        grid_->addWidget(field, row_, 1);
        if (!unit.isEmpty())
            grid_->addWidget(new QLabel(unit, box_), row_, 2);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        ++row_;
    }
    void addWide(QWidget* widget) { grid_->addWidget(widget, row_++, 0, 1, 3); }
    void addWide(QLayout* layout) { grid_->addLayout(layout, row_++, 0, 1, 3); }

private:
    QGroupBox* box_;
    QGridLayout* grid_;
    int row_ = 0;
};

// A line edit for an amount or a count.
inline QLineEdit* newField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // Room for a loan in the millions with its groups; the column scrolls beyond that.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99")) +
                           field->fontMetrics().height() + 12);
    return field;
}
