#pragma once
// The translation table: 213 keyed texts in the user's language, read from
// "Idioma.trd" in the start directory, and the main window's captions that
// follow them.
#include "app/programstate.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The 213 keys in the order the translation file must follow:
// Msg001..Msg004, then Msg010..Msg218.
const QStringList& chavesTraducao();

// The language number gIdioma as a text column, 1 to 5; 0 for any other value
// (unset, a text that reads as no such number, a number outside 1..5). A
// fractional number counts as the whole number it rounds to, halves to even.
int numeroIdioma(const Valor& idioma);

// (Re)loads the texts of every key for st.gIdioma from
// st.gDirInicial + "/Idioma.trd" into st.textos, and makes the start
// directory the current directory. Shows nothing and never fails visibly:
// the reading stops at the first key it cannot find, and that key and every
// later one keep the text they had.
void Traducao(ProgramState& st);

// One caption of the main window that follows the language: the menu item or
// menu named objeto takes the text of chave, followed by sufixo.
struct LegendaMenu {
    QString objeto;
    QString chave;
    QString sufixo;
};

// The main window's translated captions, in menu order. Every menu item not
// listed keeps its design caption in every language.
const QList<LegendaMenu>& legendasPrincipal();

// Sets the captions of legendasPrincipal() on the QAction and QMenu children
// of janela found by objectName (a QMenu by its title), and the window title
// to Msg017 alone (the type rules then append the model text).
void aplicarLegendasPrincipal(QWidget* janela, const ProgramState& st);
