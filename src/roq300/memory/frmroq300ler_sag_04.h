#pragma once
// "Ler Sag Swell 4": reads the ROQ300's sag/swell event memory (function 65,
// sub-code 11, 120 words a request, from word 0 up to the write pointer in
// register 269) into a binary event file, erases it (sub-code 12, without a
// question), reopens such files and lists their events; and keeps the list
// of instruments "YQCntArqSag.txt" in the start directory.
//
// Reads and erases go to the shared address. "Novo Arquivo" and "Inserir"
// make the typed address (1 to 255) the shared one and write the chosen
// instrument's file without events. A read-out that misses a reply stores
// nothing; a file that does not open leaves the table and the listing as
// they were.
#include "app/screen.h"
#include "roq300/memory/sagswell.h"
#include "roq300/memory/sagswellfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <optional>

class frmROQ300Ler_Sag_04 : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Ler_Sag_04(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtEndInst = nullptr;
    QLineEdit* Text2 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* cmdAbArq = nullptr;   // "Novo Arquivo"
    QPushButton* Command2 = nullptr;   // "Inserir" with a file
    QPushButton* Command8 = nullptr;   // "Inserir" without a file
    QPushButton* Command1 = nullptr;   // "Remover"
    QPushButton* Command5 = nullptr;   // "Abrir"
    QPushButton* cmdAtDd = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* Command3 = nullptr;   // "Ler Flash"
    QPushButton* Command6 = nullptr;   // "Apagar Flash"
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command4 = nullptr;   // "Abrir Arquivo"
    QComboBox* Combo1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Cancelado, Fechada, Ocupado };
    Fim Command3_Click();
    Fim Command6_Click();
    Fim Command4_Click();
    Fim cmdAbArq_Click();
    Fim Command2_Click();
    Fim Command8_Click();
    Fim Command1_Click();
    Fim Command5_Click();

    int NrEventosSag() const { return int(eventos_.size()); }
    QString PrefixoTensao() const { return prefixo_; }
    const SagSwellListFile::Lista& ListaInstSag() const { return lista_; }

protected:
    void carregar() override;
    void descarregar() override;

private:
    // The scale block into a new header (sent up to `envios` times) and the
    // write pointer into Text5 and Text6; false when a reply did not come.
    bool lerEscalaPonteiro(int envios);
    std::optional<int> enderecoDigitado();
    bool tagValida();
    QString caminhoLista();
    bool lerLista();
    bool gravarLista();
    void encherCombo2();
    void Slc_Inst();
    void Sel_F();
    std::optional<QString> dialogo(bool salvar);
    void semResposta();
    void atualizar();

    QByteArray cabecalho_;
    int registros_ = 0;
    std::vector<SagSwell::Evento> eventos_;
    QString prefixo_;
    bool carregada_ = false;
    SagSwellListFile::Lista lista_;
    bool ocupado_ = false;
};
