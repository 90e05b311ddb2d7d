#pragma once
// "Configura Memória de Massa": the mass-memory logging list of a classic
// meter (0x04AF: the interval between samples and up to 28 register
// numbers, an energy taking three), read when the screen opens, edited item
// by item and written back with "Configurar", which then resets the mass
// memory, sends the apply command and closes the screen. "Resetar Memoria"
// resets the mass memory alone. A list that could not be read is not
// written (an erased one reads as an empty list and may be).
//
// The item list ends with a free slot: "Inserir" on it appends an item, on
// an earlier number it replaces that item; an item that would take the list
// beyond 28 register numbers is refused. The interval written is the one
// selected when "Configurar" is pressed.
#include "classic/signalling/editormemoria.h"
#include "classic/signalling/listamassa.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

class frmCnfMS : public EditorMemoria {
    Q_OBJECT
public:
    explicit frmCnfMS(ProgramState& st);

    QLabel* Label1 = nullptr;
    QComboBox* cmbNrEvt = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbVrVnc = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmbTmp = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClean = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* Command1 = nullptr;   // "Resetar Memoria"
    QPushButton* cmdFch = nullptr;

    void cmdAdd_Click();
    void cmdClean_Click();
    FimConfigurar cmdCnf_Click();
    bool Command1_Click();

    const ListaMassa& lista() const { return lista_; }
    const QString& listagem() const { return listagem_; }

protected:
    void carregar() override;
    void habilitarEdicao(bool on) override;

private:
    void Ler_Conf();
    void Dec_Cnf();
    int intervaloEscolhido() const;

    ListaMassa lista_;
    bool lido_ = false;   // the list was read: only then may it be written
    std::array<std::uint8_t, 41> codigos_{};
    QString listagem_;
};
