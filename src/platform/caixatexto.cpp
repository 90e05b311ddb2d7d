/*
 * Makes a paste into the text box do nothing when the source is missing or holds no formats; every
 * other source goes to QPlainTextEdit.
 */
#include "platform/caixatexto.h"

#include <QMimeData>

namespace {
bool temConteudo(const QMimeData* fonte)
{
    return fonte && !fonte->formats().isEmpty();
}
} // namespace

CaixaTexto::CaixaTexto(QWidget* pai) : QPlainTextEdit(pai) {}

bool CaixaTexto::canInsertFromMimeData(const QMimeData* fonte) const
{
    return temConteudo(fonte) && QPlainTextEdit::canInsertFromMimeData(fonte);
}

void CaixaTexto::insertFromMimeData(const QMimeData* fonte)
{
    if (temConteudo(fonte))
        QPlainTextEdit::insertFromMimeData(fonte);
}
