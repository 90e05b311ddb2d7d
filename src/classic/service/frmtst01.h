#pragma once
// "Rotina de Teste ": compares the first 1280 bytes of a unit's
// configuration memory with those of a source unit. "Ler EEPROM Fonte" reads
// the source unit at the address in Text2, "Ler EEPROM" the unit under test
// at the address in Text3 (each read makes its address the program's
// instrument address), and "Comparar EEPROM" lists every address at which
// the two differ, up to 201 lines ("200 Diferenças"). " Teste OK " is shown
// only when both memories were read whole and nothing differs.
//
// A read is 20 block reads of 200 ms each at most; a block that gets no
// answer stays unread and shows as "---" in the list. While a read runs the
// reads, the comparison and "Sair" are disabled. "Sair" closes the screen at
// the next tick of its 2 s closing watch. The main window is disabled while
// the screen is open.
#include "app/screen.h"
#include "classic/service/comparacaomemoria.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class ClockTimer;

class frmTst_01 : public Screen {
    Q_OBJECT
public:
    explicit frmTst_01(ProgramState& st);

    QLineEdit* Text2 = nullptr;      // source unit address
    QLineEdit* Text3 = nullptr;      // unit under test address
    QPushButton* Command1 = nullptr; // "Ler EEPROM Fonte"
    QPushButton* Command3 = nullptr; // "Ler EEPROM"
    QPushButton* Command2 = nullptr; // "Comparar EEPROM"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QAction* mnuSair = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    int mFechar = 0;

    // False when the address was refused or the read did not finish.
    bool Command1_Click();
    bool Command3_Click();
    void Command2_Click();
    void mnuSair_Click() { mFechar = 1; }
    void tmrTimer2_Timer();

    const std::optional<ComparacaoMemoria::Imagem>& fonte() const { return fonte_; }
    const std::optional<ComparacaoMemoria::Imagem>& teste() const { return teste_; }

protected:
    void carregar() override;

private:
    bool ler(QLineEdit* caixa, std::optional<ComparacaoMemoria::Imagem>& destino);
    void habilitar(bool on);

    std::optional<ComparacaoMemoria::Imagem> fonte_;
    std::optional<ComparacaoMemoria::Imagem> teste_;
    bool lendo_ = false;
};
