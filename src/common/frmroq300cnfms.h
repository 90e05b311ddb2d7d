#pragma once
// "Configura Memória de Massa": the sampling interval and the list of
// quantities of the ROQ300's mass memory (0x3AF of the 1 KB memory).
//
// Loading reads the block. "Inserir" and "Limpar" edit the list; the list
// keeps to the 15 code bytes before the sag/swell limits. "Configurar" needs
// a good read: it writes the block (with the bytes after the list as they
// were read), clears the recorded mass memory, applies and closes; each
// acknowledged, and a write without one stops before the reset and the
// apply frame. "Resetar Memoria" clears the recorded mass memory alone.
//
// Other 1 KB families (the SOV144) use the same screen with their own
// variable table and room (ListaMassa1K::Perfil).
#include "app/screen.h"
#include "common/escrita1k.h"
#include "common/listamassa1k.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

class frmROQ300CnfMS : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300CnfMS(ProgramState& st, const ListaMassa1K::Perfil& perfil = ListaMassa1K::roq300());

    QComboBox* cmbTmp = nullptr;
    QComboBox* cmbVrVnc = nullptr;
    QComboBox* cmbNrEvt = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClean = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdAdd_Click();
    void cmdClean_Click();
    Fim cmdCnf_Click();
    Fim Command1_Click();

    const ListaMassa1K::Lista& ListaMS() const { return lista_; }
    // The stored list held more code bytes than the list has room for.
    bool Ilegivel() const { return ilegivel_; }

protected:
    void carregar() override;

private:
    bool Ler_Conf();
    void Dec_Cnf();
    int intervaloSelecionado() const;
    void itens(int quantos, bool formaNumero);
    void atualizar();

    const ListaMassa1K::Perfil& perfil_;
    ListaMassa1K::Lista lista_;
    bool ilegivel_ = false;
    QByteArray lido_;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
};
