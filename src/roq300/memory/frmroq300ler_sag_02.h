#pragma once
// "Ler Sag Swell 3": reads the ROQ300's sag/swell event memory through the
// register window (command 40: a block of at most 1536 words from a word
// address into registers 500 on, ready when the low byte of register 499 is
// 0; read 120 registers at a time). The first "Ler Flash" lists one block
// raw; the second reads the newest `Text6` records below the write pointer
// (register 269), the memory a ring of 65536 words, into an ".osc" file;
// "Decodificar" lists such a file; "Info" shows the pointer; "Apagar Dados"
// erases the memory (command 41) without a question.
//
// The command of a read-out, the polls and the window reads are sent up to
// four times while they get no reply, and at most five polls wait for the
// window. A read-out that misses a reply writes no file.
#include "roq300/memory/sagswelltela.h"

struct ResultadoJanela;

class frmROQ300Ler_Sag_02 : public SagSwellTelaBloco {
    Q_OBJECT
public:
    explicit frmROQ300Ler_Sag_02(ProgramState& st);

    QPushButton* Command1 = nullptr;   // "Apagar Dados"

    Fim Command1_Click();

protected:
    std::optional<Bloco> lerBloco(int inicio, int palavras) override;
    std::optional<std::vector<QByteArray>> lerRecentes(int ponteiro, int n) override;
    bool quintaComSinal() const override { return true; }

private:
    // A reading abandoned at the command or at a poll hides the progress bar.
    void abandonada(const ResultadoJanela& r);
};
