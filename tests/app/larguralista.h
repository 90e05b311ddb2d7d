#pragma once
// Checks that a list box shows its texts whole, in the languages of the
// shipped translation file.
#include "app/programstate.h"
#include "app/traducao.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

// The texts of a list box that its text field cannot show whole.
inline QStringList textosCortados(const QComboBox* lista)
{
    QStyleOptionComboBox o;
    o.initFrom(lista);
    o.editable = lista->isEditable();
    const int campo =
        lista->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, lista).width();
    const QFontMetrics fm(lista->font());
    QStringList cortados;
    for (int i = 0; i < lista->count(); ++i)
        if (fm.horizontalAdvance(lista->itemText(i)) > campo)
            cortados << lista->itemText(i);
    return cortados;
}

// Puts the texts of language idioma (1 to 4) of the shipped translation file
// into st, through a copy in pasta; the current directory stays.
inline void traduzirComArquivoEnviado(ProgramState& st, int idioma, const QString& pasta)
{
    const QString atual = QDir::currentPath();
    QFile::remove(QDir(pasta).filePath(QStringLiteral("Idioma.trd")));
    QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Idioma.trd"), QDir(pasta).filePath(QStringLiteral("Idioma.trd")));
    const QString inicial = st.gDirInicial;
    const Valor idiomaAntes = st.gIdioma;
    st.gDirInicial = pasta;
    st.gIdioma = idioma;
    Traducao(st);
    st.gDirInicial = inicial;
    st.gIdioma = idiomaAntes;
    QDir::setCurrent(atual);
}

// In each language of the shipped file, the texts of `lista` cut off after
// each choice of `escolha` (an empty list counts as one); abrir() opens the
// screen and returns the two boxes, fechar() closes it.
template <class Abrir, class Fechar>
QStringList cortadosEmCadaIdioma(ProgramState& st, const QString& pasta, Abrir abrir, Fechar fechar)
{
    QStringList cortados;
    for (int idioma = 1; idioma <= 4; ++idioma) {
        traduzirComArquivoEnviado(st, idioma, pasta);
        const auto [lista, escolha] = abrir();
        for (int i = escolha->count() - 1; i >= 0; --i) {
            escolha->setCurrentIndex(i);
            QCoreApplication::processEvents();
            if (lista->count() == 0)
                cortados << QStringLiteral("%1: lista vazia").arg(idioma);
            for (const QString& t : textosCortados(lista))
                cortados << QStringLiteral("%1: %2").arg(idioma).arg(t);
        }
        fechar();
    }
    return cortados;
}
