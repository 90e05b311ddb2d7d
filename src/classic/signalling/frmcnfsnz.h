#pragma once
// "Configurar Sinalização": the signalling program editors of the classic
// meters. One editor, three screens that differ by their policies:
//
// - frmCnfSnz_032 (Configurar menu): edits the program of the configuration
//   image (gPrgSnz, filled by the configuration read or a configuration
//   file) with the shared scales; while the image holds no program (all
//   zeros) it reads the instrument's instead, and after a failed read
//   "Configurar" sends nothing;
//   "Aplicar" and closing commit the step on screen; "Inserir" adds an entry
//   after the current one; "Configurar" commits, writes the block, the pulse
//   width after a pulse step, the mode words of all four outputs and the
//   apply command, keeps the program in the image and closes.
// - frmCnfSnz_02 (Calibração menu): reads the pulse width, its own scales
//   and the block from the instrument; the step list ends with a free entry;
//   only "Inserir" commits; "Configurar" writes what was committed.
// - frmCnfSnz (opened by no menu): like frmCnfSnz_02 without the pulse width,
//   with the program listed step by step in Text1; "Configurar" writes the
//   mode words of the outputs its listed steps name.
//
// A step is committed into the working copy only when all its values fit:
// times 0..65535 s, S a signed count, H and R unsigned counts of the
// variable. Steps past the eighth are not in the block: their entries show
// nothing and are refused. A stored variable that the list does not offer
// leaves the variable list without a selection, and a commit then keeps the
// stored variable. Buttons and editing controls are disabled while the
// screen reads or writes; "&Fechar" stays usable and ends the sequence.
#include "classic/signalling/blocosinalizacao.h"
#include "classic/signalling/editormemoria.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <optional>

struct PoliticasSinalizacao {
    enum class Origem { Imagem, Leitura };
    int timeoutMs = 2000;
    bool consultaEndereco = true;        // asks an RS232 instrument for its address
    bool escalasCompartilhadas = true;   // the shared ScaleSet, read once
    Origem origem = Origem::Imagem;
    bool lePulso = false;                // reads its own pulse width at 0x04A7
    bool entradaLivre = false;           // the step list ends with a free entry, never shown
    bool aplicar = true;                 // "Aplicar" and the commit at closing
    bool funcaoCompleta = true;          // the function choice changes captions and the pulse width
    bool todasSaidas = true;             // writes the mode word of all four outputs
    bool listagem = false;               // the program listing in Text1
    const char* desbalanceamento = " Desbalanceamento";

    static PoliticasSinalizacao configurar();   // frmCnfSnz_032
    static PoliticasSinalizacao calibracao();   // frmCnfSnz_02
    static PoliticasSinalizacao primeira();     // frmCnfSnz
};

class EditorSinalizacao : public EditorMemoria {
    Q_OBJECT
public:
    EditorSinalizacao(ProgramState& st, const QString& nome, const PoliticasSinalizacao& p);

    const PoliticasSinalizacao& politicas() const { return pol_; }

    QWidget* Frame1 = nullptr;   // the editing controls (a plain container in frmCnfSnz)
    QLabel* Label1 = nullptr;
    QComboBox* cmbNrEvt = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbVrVnc = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmbFnc = nullptr;
    QComboBox* cmbFase = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cmbSd = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* txtTmpAtAc = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txtTmpAtDs = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtTmpPt = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtSetPoint = nullptr;
    QLabel* lblGrdSP = nullptr;
    QLabel* lblRgSP = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtHst = nullptr;
    QLabel* lblGrdHst = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtRef = nullptr;
    QLabel* lblGrdRef = nullptr;
    QPlainTextEdit* Text1 = nullptr;   // frmCnfSnz only
    QPushButton* Command1 = nullptr;   // "Aplicar", frmCnfSnz_032 only
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClean = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    // The handlers, as the buttons run them.
    void Command1_Click();
    void cmdAdd_Click();
    void cmdClean_Click();
    // How "Configurar" ended.
    enum class FimConfigurar { Escrito, Recusado, NaoLido, Parou, Fechada, Ocupado };
    FimConfigurar cmdCnf_Click();

    // State for tests and the main road.
    const QByteArray& copiaTrabalho() const { return copia_; }
    std::optional<int> ultimaFuncao() const { return ultimaFuncao_; }
    int posicaoAtual() const { return posicao_; }
    const PropriedadesVariavel& propriedades() const { return props_; }
    double larguraPulso() const { return largura_; }
    const EditorScaleSet& escalaPropria() const { return escala_; }
    std::array<bool, 4> saidasUsadas() const { return saidaUsada_; }
    // The listing as built, CR LF line ends (frmCnfSnz).
    const QString& listagem() const { return listagem_; }
    QString resumoEtapa() const { return resumo_; }

    // Looks a variable code up: sets the variable properties and, for a code
    // the list holds, selects its entry (no entry for one it lacks).
    QString Var_Vnc(int codigo);
    // Shows step k (1..8) of the working copy.
    void Dec_Conf(int k);

protected:
    void carregar() override;
    void descarregar() override;
    void habilitarEdicao(bool on) override;

private:
    void Ler_Conf();
    bool ADD_Fnc();
    void Dec_ConfT();
    void preencherVariaveis(bool trifasica);
    void selecionar(QComboBox* c, int i);
    void cmbFase_Click(int i);
    void cmbFnc_Click(int i);
    void cmbNrEvt_Click(int i);
    void cmbVrVnc_Click(int i);
    void mostrarUnidades();
    void listaEtapas(int entradas, int selecionada);
    void restaurarRotulos();
    EditorScaleSet escalaAtual();
    bool escritaSaidas(int modo);

    // What Dec_Conf put into the S, H and R boxes: a box whose text is still
    // that text commits the stored count, so that a step that is only shown
    // and committed again keeps its values exactly (its text is rounded to
    // the variable's decimals).
    struct ValorExibido {
        QString texto;
        int palavra = 0;
        double fator = 0;
        bool valido = false;
    };
    std::array<ValorExibido, 3> exibidos_;

    PoliticasSinalizacao pol_;
    QByteArray copia_;
    std::array<std::uint8_t, 41> tabela_{};
    int posicao_ = 0;
    std::optional<int> ultimaFuncao_;
    PropriedadesVariavel props_;
    EditorScaleSet escala_;
    double largura_ = 0;
    bool lido_ = false;
    bool configurado_ = false;
    std::array<bool, 4> saidaUsada_{};
    QString resumo_;
    QString listagem_;
};

// The signalling editor of the Configurar menu.
class frmCnfSnz_032 : public EditorSinalizacao {
    Q_OBJECT
public:
    explicit frmCnfSnz_032(ProgramState& st);
};

// The signalling editor of the Calibração menu.
class frmCnfSnz_02 : public EditorSinalizacao {
    Q_OBJECT
public:
    explicit frmCnfSnz_02(ProgramState& st);
};

// The first signalling editor, with the program listing.
class frmCnfSnz : public EditorSinalizacao {
    Q_OBJECT
public:
    explicit frmCnfSnz(ProgramState& st);
};
