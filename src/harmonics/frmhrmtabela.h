#pragma once
// The harmonics of one channel as a table, polled every 2 s:
//   frmROQ300HrmU  " ROQ300  Harmônicos" (ROQ300 and KAV SA): orders 1..120
//                  in six column pairs Text1/Text2 .. Text11/Text12, stride
//                  128, 125 registers read;
//   frmPUXG3HrmU   "PUX96  Harmônicos": orders 1..63 in four column pairs
//                  Text1/Text2 .. Text7/Text8 (the last with 61..63), stride
//                  64, 64 registers read.
// An order column is "Nr", an empty line and one label a line (" 1  ",
// " 10 ", " 100 "); a value column is the channel's heading (" % U1 "), an
// empty line and the percentage of each order ("0.0"). Order n is word n + 1
// of the block. A poll without a complete reply writes the order columns and
// leaves the value columns as the last complete reply left them (empty
// before the first).
#include "harmonics/telaharmonicos.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QVector>

class TelaHarmonicosTabela : public TelaHarmonicos {
    Q_OBJECT
public:
    QVector<QPlainTextEdit*> Text;   // Text1 at index 0
    QAction* mnuSair = nullptr;

    QPlainTextEdit* caixa(int n) const { return Text.value(n - 1); }   // Text n

    // The order label of n: " 1  ", " 10 ", " 100 ".
    static QString rotuloOrdem(int n);
    // An order column for the orders primeira..ultima.
    static QString colunaOrdens(int primeira, int ultima);
    // A value column: the heading and the percentage of each order.
    static QString colunaValores(const harmonicos::Resultado& r, int primeira, int ultima);
    static QString cabecalho(int canal);   // " % U1 "

protected:
    TelaHarmonicosTabela(ProgramState& st, const QString& nome, const QString& titulo, int passo, int registros,
                         int ordens);

    void mostrar(const harmonicos::Resultado& r) override;

private:
    int ordens_;
    bool comValores_ = false;
};

class frmROQ300HrmU : public TelaHarmonicosTabela {
    Q_OBJECT
public:
    explicit frmROQ300HrmU(ProgramState& st);
};

class frmPUXG3HrmU : public TelaHarmonicosTabela {
    Q_OBJECT
public:
    explicit frmPUXG3HrmU(ProgramState& st);
};
