#pragma once
// "Configurar  ROQ300 R02": the factory values screen of the ROQ300. It reads
// and writes the field block and the hardware header of the 1 KB
// configuration memory, reads the whole memory, saves it to and opens it
// from image files, compares a file image with the instrument, writes a file
// image with read-back verification, writes the fixed factory blocks, and
// runs the complete pre-configuration from "ROQ300_300.csv".
//
// The same class, with the older header at 0x030, is frmROQ300Cnf_01
// ("Configurar  ROQ300"), which no menu opens. The other 1 KB families build
// their factory screens on it with a profile of their own.
//
// Every write waits for its acknowledgement: a write without one is named in
// a box and ends the operation (the pre-configuration stops before the clock,
// the energy reset and the apply frame). A whole-image read takes effect only
// when all eight sectors came; a failed sector is named. "Salvar arquivo"
// needs an instrument image, "Conf. do arquivo" a file image, "Comparar"
// both.
#include "app/screen.h"
#include "common/fabrica1k.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

struct PerfilFabrica1K {
    QString nomeTela;       // the screen's name (its one copy)
    QString legenda;        // the window caption
    Fabrica1K::Cabecalho cabecalho = Fabrica1K::Cabecalho::Novo;
    QString arquivoFixo;    // the pre-configuration file of the start directory
    bool endereco232 = false;   // an RS232 link makes the shared address 1 at load
    int funcaoEscrita = 69;     // the memory write (69, or 70 on the PUX96 G3)
    bool cabecalhoPrimeiro = false;   // "Configurar" writes the header before the fields
    int produtoFabrica = 388;   // the product number in the fixed block at 0x000
    bool zeroBloco080 = false;  // the fixed block at 0x080 goes with one 0 byte after it
    int pausasRelogio = 2;      // 100 ms pauses between the clock and the energy reset
    bool dialogoAbrir = false;  // "Abrir arquivo" shows the open form of the file dialog
    bool recusaTraduzida = false;   // a refused box is reported with Msg087 under Msg082
    static PerfilFabrica1K roq300();
    static PerfilFabrica1K roq300Antigo();
};

class frmROQ300Cnf_03 : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300Cnf_03(ProgramState& st, const PerfilFabrica1K& perfil = PerfilFabrica1K::roq300());

    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    QPushButton* Command9 = nullptr;   // "Ler Conf"
    QPushButton* Command8 = nullptr;   // "Configurar"
    QPushButton* Command7 = nullptr;   // "Pré Configurar"
    QWidget* Picture1 = nullptr;
    std::array<QLineEdit*, 14> TxtVrCnf{};
    std::array<QLabel*, 14> lblCampo{};
    QWidget* Picture2 = nullptr;
    std::array<QLineEdit*, 14> txtHdDf{};
    std::array<QLabel*, 14> lblCabecalho{};
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdCnf = nullptr;     // "Configurar"
    QPushButton* Command1 = nullptr;   // "Ler Configuração"
    QPushButton* Command2 = nullptr;   // "Pre Configurar"
    QPushButton* cmdFch = nullptr;
    QPushButton* Command3 = nullptr;   // "Salvar arquivo"
    QPushButton* Command4 = nullptr;   // "Abrir arquivo"
    QPushButton* Command5 = nullptr;   // "Conf. do arquivo"
    QPushButton* Command6 = nullptr;   // "Comparar"

    enum class Fim {
        Feito,      // the operation ran to its end
        Falhou,     // a read or write failed; it was reported
        Recusado,   // a typed value or a missing image refused it; nothing sent
        Fechada,    // the screen closed meanwhile
        Ocupado     // another operation is under way
    };

    void Option1_Click(int i);
    Fim Command9_Click();   // "Ler Conf"
    Fim cmdCnf_Click();     // "Configurar" (also Command8)
    Fim Command1_Click();   // "Ler Configuração"
    Fim Command2_Click();   // "Pre Configurar"
    Fim Command3_Click();   // "Salvar arquivo"
    Fim Command4_Click();   // "Abrir arquivo"
    Fim Command5_Click();   // "Conf. do arquivo"
    Fim Command6_Click();   // "Comparar"
    Fim Command7_Click();   // "Pré Configurar"

    const QByteArray& ImgInstr() const { return imgInstr_; }
    const QByteArray& ImgArq() const { return imgArq_; }
    int NrDif() const { return nrDif_; }

protected:
    void carregar() override;

private:
    Fim lerRevisao();
    Fim lerConfiguracao();
    Fim escreverCamposCabecalho();
    Fim escreverComVerificacao();
    Fim comparar();
    Fim relogioEnergiaAplicar();
    bool valoresDigitados(std::vector<int>& campos, std::vector<int>& cabecalho, bool soCabecalho = false);
    Fim iniciar();
    Fim fim(Fim f);
    void atualizar();

    PerfilFabrica1K perfil_;
    QByteArray imgInstr_;
    QByteArray imgArq_;
    int nrDif_ = 0;
    bool ocupado_ = false;
};

// The older form, for the header at 0x030.
class frmROQ300Cnf_01 : public frmROQ300Cnf_03 {
    Q_OBJECT
public:
    explicit frmROQ300Cnf_01(ProgramState& st) : frmROQ300Cnf_03(st, PerfilFabrica1K::roq300Antigo()) {}
};
