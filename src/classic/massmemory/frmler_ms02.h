#pragma once
// "Ler Memoria de Massa ROQ": the user's mass-memory reader of the ROQ60 and
// the KAV G3 (common/massmemory/leitormassa.h). A save reads the scales
// (registers 80 to 148) and the logging list (RAM 17007) first and makes no
// file unless both came.
//
// frmLer_MS_03 is the same screen on the main window's link (modem or direct
// line): its words are always two's complement and its replies are checked.
// Exchanges of different screens on that link never mix: one asked for while
// another screen's exchange waits fails as unanswered. With the link closed
// every exchange fails at once.
#include "app/massmemory/readerscale.h"
#include "classic/massmemory/variaveismassa.h"
#include "common/massmemory/leitormassa.h"

class frmLer_MS_02 : public LeitorMassa {
    Q_OBJECT
public:
    explicit frmLer_MS_02(ProgramState& st);

    ListaLida lista;
    ReaderScale escala;
    NomesMassa nomes;

protected:
    frmLer_MS_02(ProgramState& st, const QString& nome, bool viaPrincipal);
    std::optional<Cabecalho> lerCabecalho() override;
    QStringList camposRegistro(const QByteArray& resposta) override;

private:
    bool viaPrincipal_ = false;
};

class frmLer_MS_03 : public frmLer_MS_02 {
    Q_OBJECT
public:
    explicit frmLer_MS_03(ProgramState& st);
};
