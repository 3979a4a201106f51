#include "lineeditfieldview.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Positions of a Qt input mask (without its ";blank" part): which ones take input.
QVector<bool> maskPositions(const QString &mask)
{
    static const QString inputCharacters = QStringLiteral("AaNnXx90Dd#HhBb");
    QVector<bool> positions;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            ++i;
            positions << false;
            continue;
        }
        positions << inputCharacters.contains(c);
    }
    return positions;
}

} // namespace

const QString LineEditFieldView::DefaultDateFormat = QStringLiteral("00.00.0000;1;_");

LineEditFieldView::LineEditFieldView(QWidget *parent)
    : AbstractPaymentFieldView(parent)
{
    edit = new QLineEdit(this);
    setEditor(edit);
    // A refused key still reports textEdited; only a changed value is an edit.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        const QString current = value();
        if (current == lastValue)
            return;
        lastValue = current;
        operatorEdited();
    });
}

LineEditFieldView::~LineEditFieldView() = default;

QLineEdit *LineEditFieldView::lineEdit() const
{
    return edit;
}

void LineEditFieldView::applyField(const Field &field)
{
    edit->setValidator(nullptr);
    QString format = field.format;
    if (format.isEmpty() && field.type == QLatin1String("date"))
        format = DefaultDateFormat;
    setFormat(format);
    if (!masked && field.type == QLatin1String("number"))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), edit));
    if (!masked)
        edit->setMaxLength(field.maxLength > 0 ? field.maxLength : 32767);
    setValue(field.value);
}

void LineEditFieldView::setFormat(const QString &format)
{
    const QStringList parts = format.split(QLatin1Char(';'));
    masked = !format.isEmpty() && !parts.first().isEmpty();
    keepLiterals = true;
    blank = QLatin1Char(' ');
    inputPositions.clear();
    if (!masked) {
        edit->setInputMask(QString());
        return;
    }
    const QString mask = parts.first();
    if (parts.size() >= 3) {
        keepLiterals = parts.at(1) != QLatin1String("0");
        if (!parts.at(2).isEmpty())
            blank = parts.at(2).at(0);
    } else if (parts.size() == 2 && !parts.at(1).isEmpty()) {
        blank = parts.at(1).at(0);
    }
    inputPositions = maskPositions(mask);
    edit->setInputMask(mask + QLatin1Char(';') + blank);
}

QString LineEditFieldView::value() const
{
    if (!masked)
        return edit->text();
    const QString shown = edit->displayText();
    QString typed;
    QString withLiterals;
    for (int i = 0; i < shown.size() && i < inputPositions.size(); ++i) {
        const QChar c = shown.at(i);
        if (inputPositions.at(i)) {
            if (c != blank) {
                typed += c;
                withLiterals += c;
            }
        } else {
            withLiterals += c;
        }
    }
    if (typed.isEmpty())
        return QString();
    return keepLiterals ? withLiterals : typed;
}

void LineEditFieldView::setValue(const QString &text)
{
    edit->setText(text);
    lastValue = value();
    refreshValidity();
}

bool LineEditFieldView::acceptableInput() const
{
    return !masked || value().isEmpty() || edit->hasAcceptableInput();
}

void LineEditFieldView::applyReadOnly(bool readOnly)
{
    edit->setReadOnly(readOnly);
}

void LineEditFieldView::applyToolTip(const QString &toolTip)
{
    edit->setToolTip(toolTip);
}
