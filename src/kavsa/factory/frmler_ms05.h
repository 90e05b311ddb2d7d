#pragma once
// "Ler Memoria de Massa KAV G4": the KAV SA's mass-memory reader
// (common/massmemory/leitormassa.h), records of N + 2 words (N the low byte
// of register 182, at most 98). A save reads the scale (registers 80 to 148)
// and the logging list (configuration bytes 943 to 974) first and makes no
// file unless both came and make sense: decimals 0 to 9, at most 28 code
// bytes, no energy cut by the list's end, and as many words as the records
// hold; a refusal is said in a box. The columns are those of
// kavsa/factory/exportacaokav.h. A click in a bar's trough moves 10 records.
#include "common/massmemory/leitormassa.h"
#include "kavsa/factory/exportacaokav.h"

#include <vector>

class frmLer_MS_05 : public LeitorMassa {
    Q_OBJECT
public:
    explicit frmLer_MS_05(ProgramState& st);

protected:
    std::optional<Cabecalho> lerCabecalho() override;
    QStringList camposRegistro(const QByteArray& resposta) override;

private:
    void recusar(const QString& motivo);

    ExportacaoKAV::Escala escalaMS_;
    std::vector<ExportacaoKAV::Coluna> colunas_;
};
