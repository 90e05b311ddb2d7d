#pragma once
// "Ler Sag Swell": reads the ROQ300's sag/swell event memory (function 65,
// sub-code 11, 120 words a request, from word 0 up to the write pointer in
// register 269) into a text event file ".adc" with the marker, erases it
// (sub-code 12, without a question), and reopens such files to list their
// events. The voltage's full scale is register 83 alone; the unit byte 1
// names " _", 3 " k".
#include "roq300/memory/sagswelltela.h"

class frmROQ300Ler_Sag_03 : public SagSwellTelaFlash {
    Q_OBJECT
public:
    explicit frmROQ300Ler_Sag_03(ProgramState& st);

protected:
    bool gravarLeitura(const QString& caminho, const QByteArray& escala, int palavras,
                       const std::vector<QByteArray>& registros) override;
    Fim abrirLeitura() override;
};
