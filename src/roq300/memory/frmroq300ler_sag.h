#pragma once
// "Ler Sag Swell 2": the older reader of the ROQ300's sag/swell event memory,
// over function 65 (sub-code 11 reads words, 12 erases). The first "Ler
// Flash" lists one block raw; the second reads the newest `Text6` records
// below the write pointer (register 269) in requests of 120 words into an
// ".osc" file: a start below word 0 wraps by 65532 words and a start past
// 65532 comes back by 65536, as the instrument's memory runs. "Decodificar"
// lists such a file; "Info" shows the pointer; "Apagar Sag" erases without a
// question; "Ler Memoria" does nothing. A read-out that misses a reply writes
// no file.
#include "roq300/memory/sagswelltela.h"

class frmROQ300Ler_Sag : public SagSwellTelaBloco {
    Q_OBJECT
public:
    explicit frmROQ300Ler_Sag(ProgramState& st);

    QPushButton* Command1 = nullptr;   // "Ler Memoria"
    QPushButton* Command6 = nullptr;   // "Apagar Sag"

    Fim Command6_Click();

protected:
    std::optional<Bloco> lerBloco(int inicio, int palavras) override;
    std::optional<std::vector<QByteArray>> lerRecentes(int ponteiro, int n) override;
    bool quintaComSinal() const override { return false; }
};
