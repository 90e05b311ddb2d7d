#pragma once
// Making a screen's controls: each carries its design name as its objectName,
// so that tests and the screen's own code find it by that name.
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <algorithm>

class QComboBox;

namespace controles {

template <class W>
W* nomear(W* w, const QString& nome)
{
    w->setObjectName(nome);
    return w;
}

// The name of element i of a control array: "optA(0)".
inline QString elemento(const QString& base, int i)
{
    return QStringLiteral("%1(%2)").arg(base).arg(i);
}

// A label; its texts are shown as plain text, never as rich text.
inline QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* l = nomear(new QLabel(texto, pai), nome);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A label of live readings that keeps one size, room for the widest reading
// ("-000000.000") and at least `larguraMinima` pixels: a new reading redraws
// the label alone, where a label that follows its text would have the whole
// window laid out again on every poll. Place it in its cell with an
// alignment, so that the cell may grow around it.
inline void valorTamanhoFixo(QLabel* l, int larguraMinima)
{
    const QFontMetrics fm = l->fontMetrics();
    l->setFixedSize(std::max(larguraMinima, fm.horizontalAdvance(QStringLiteral("-000000.000")) + 4), fm.height());
}

// Element i of an array of option buttons.
inline QRadioButton* opcao(const QString& base, int i, const QString& texto, QWidget* pai)
{
    return nomear(new QRadioButton(texto, pai), elemento(base, i));
}

// Gives a list box at least the width that shows the widest of the texts
// whole, so that none of the lists it may hold is cut off, whatever their
// language.
void larguraParaTextos(QComboBox* lista, const QStringList& textos);

} // namespace controles
