/*
 * Builds the information window as one frame holding a centred column of three plain-text labels:
 * program name, description and version. carregar swaps in the translated description, version
 * word and title, while lblInf1 keeps its design text.
 */
#include "mainwindow/frminf.h"

#include <QStatusBar>
#include <QVBoxLayout>

frmInf::frmInf(ProgramState& st) : Screen(st, QStringLiteral("frmInf"))
{
    setWindowTitle(QStringLiteral("Informação"));
    statusBar()->hide();

    auto* central = new QWidget(this);
    auto* externo = new QVBoxLayout(central);
    Frame1 = new QGroupBox(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* coluna = new QVBoxLayout(Frame1);
    auto rotulo = [this, coluna](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, Frame1);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        coluna->addWidget(l);
        return l;
    };
    lblInf1 = rotulo("lblInf1", QStringLiteral("QUEP - ZQ"));
    lblInf2 = rotulo("lblInf2", QStringLiteral("Programa de configuração "));
    lblInf3 = rotulo("lblInf3", QStringLiteral("Versão 01.31"));
    externo->addWidget(Frame1);
    setCentralWidget(central);
}

void frmInf::carregar()
{
    const ProgramState& st = estado();
    lblInf2->setText(st.texto(QStringLiteral("Msg017")));
    // Only the word is translated; the number is appended here and has to agree with the
    // constructor's version caption.
    lblInf3->setText(st.texto(QStringLiteral("Msg124")) + QStringLiteral(" 01.31"));
    setWindowTitle(st.texto(QStringLiteral("Msg081")));
}
