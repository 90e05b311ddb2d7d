#include "app/controles.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace controles {

void larguraParaTextos(QComboBox* lista, const QStringList& textos)
{
    const QFontMetrics fm(lista->font());
    int maior = 0;
    for (const QString& t : textos)
        maior = std::max(maior, fm.horizontalAdvance(t));
    // The box around the text as the style draws it: frame, margins, arrow.
    QStyleOptionComboBox opcao;
    opcao.initFrom(lista);
    opcao.editable = lista->isEditable();
    const QSize conteudo(maior, fm.height());
    const int largura = lista->style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, conteudo, lista).width();
    lista->setMinimumWidth(std::max(lista->minimumWidth(), largura));
}

} // namespace controles
