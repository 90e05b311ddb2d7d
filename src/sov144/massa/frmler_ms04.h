#pragma once
// "Ler Memoria de Massa SOV": the SOV144's mass-memory reader
// (common/massmemory/leitormassa.h), records of N + 2 words (N from register
// 182, at most 100 words). A save reads the winding scales (registers 221 to
// 269) and the logging list (configuration bytes 943 to 974) first and makes
// no file unless both came; the columns are those of sov144/massa/exportacaosov.h.
// The instrument address is the program's, on RS232 as well.
#include "common/massmemory/leitormassa.h"
#include "sov144/massa/exportacaosov.h"

#include <vector>

class frmLer_MS_04 : public LeitorMassa {
    Q_OBJECT
public:
    explicit frmLer_MS_04(ProgramState& st);

    ExportacaoSOV::Escala escala;
    std::vector<int> lista;

protected:
    std::optional<Cabecalho> lerCabecalho() override;
    QStringList camposRegistro(const QByteArray& resposta) override;
};
