/*
 * Turns a field's format, type and limits into an input mask, validator or length on a QLineEdit,
 * and reads the value back from the displayed text. applyField stores the limits and calls
 * setFormat, which splits the format and fills inputPositions; value() walks that list in step
 * with the display. Typing and setValue both renew lastValue, against which the next edit is
 * compared.
 */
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
        // These characters steer the mask and take no place in the display; an entry for them
        // would shift all later positions.
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'))
            continue;
        // A backslash makes the next character a literal, so the two together give one position:
        // "\A0" is a literal A, then a digit.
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
    // A digits-only validator from an earlier field must not stay on for this one.
    edit->setValidator(nullptr);
    const bool isDate = field.type == QLatin1String("date");
    QString format = field.format;
    if (format.isEmpty() && isDate)
        format = DefaultDateFormat;
    maxLength = field.maxLength;
    regExp = field.regExp;
    setFormat(format, isDate);
    if (!masked && field.type == QLatin1String("number"))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), edit));
    // 32767 is QLineEdit's own default, so a field without a limit lifts the limit of the one
    // before.
    if (!masked)
        edit->setMaxLength(field.maxLength > 0 ? field.maxLength : 32767);
    // Comes last, because setValue reads the value back through the mask, positions and limits set
    // above.
    setValue(field.value);
}

void LineEditFieldView::setFormat(const QString &format, bool isDate)
{
    const QStringList parts = format.split(QLatin1Char(';'));
    masked = !format.isEmpty() && !parts.first().isEmpty();
    literals = isDate ? Literals::Keep : Literals::AsFieldDescribes;
    blank = QLatin1Char(' ');
    inputPositions.clear();
    if (!masked) {
        edit->setInputMask(QString());
        return;
    }
    const QString mask = parts.first();
    if (parts.size() >= 3) {
        literals = parts.at(1) != QLatin1String("0") ? Literals::Keep : Literals::Drop;
        if (!parts.at(2).isEmpty())
            blank = parts.at(2).at(0);
    } else if (parts.size() == 2 && !parts.at(1).isEmpty()) {
        // With two parts the second is the blank: "000;_" shows "_" in open places and leaves
        // literals as chosen above.
        blank = parts.at(1).at(0);
    }
    inputPositions = maskPositions(mask);
    edit->setInputMask(mask + QLatin1Char(';') + blank);
}

QString LineEditFieldView::value() const
{
    if (!masked)
        return edit->text();
    // text() leaves out the blanks, so its characters would no longer line up with inputPositions;
    // displayText() keeps one character per position.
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
    switch (literals) {
    case Literals::Keep:
        return withLiterals;
    case Literals::Drop:
        return typed;
    case Literals::AsFieldDescribes:
        break;
    }
    // The form with literals is tried first, so it wins when both fit, as for a field with neither
    // length limit nor expression.
    if (fitsField(withLiterals))
        return withLiterals;
    if (fitsField(typed))
        return typed;
    // Neither fits yet (a value half typed): the length tells which form the field counts.
    return maxLength > 0 && inputPositions.size() > maxLength ? typed : withLiterals;
}

bool LineEditFieldView::fitsField(const QString &text) const
{
    if (maxLength > 0 && text.size() > maxLength)
        return false;
    if (regExp.isEmpty())
        return true;
    // The expression must match the whole text: "[0-9]{3}" accepts "123" but not "1234". One that
    // does not compile rules nothing out.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(regExp));
    return !expression.isValid() || expression.match(text).hasMatch();
}

void LineEditFieldView::setValue(const QString &text)
{
    // setText does not emit textEdited, so a value set by code never counts as an operator's edit.
    // lastValue comes from value(), since the mask may alter the text given.
    edit->setText(text);
    lastValue = value();
    refreshValidity();
}

bool LineEditFieldView::acceptableInput() const
{
    // An untouched mask passes here, although QLineEdit itself calls it incomplete; a half-filled
    // one does not.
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
