#pragma once
// The field screens of the 1 KB instruments (ROQ300, KAV SA): the secondary
// and primary voltage, the primary current with their units, the network
// type and the energy field, in the field block from 16 of the instrument's
// memory, and the energy counter reset ("kWh = 0").
//
// Loading reads the firmware revision (registers 1 to 5) and the block (50
// bytes from 16); each instrument's screen says what it shows of them and
// which words a write computes from the typed values. "Configurar" needs a
// good read; it refuses values the words cannot carry, writes the words in
// acknowledged blocks (each frame with the trailing 0 of its frame text),
// applies them (function 72) and closes. A write without an acknowledgement
// is named in a box; nothing is applied and the screen stays open.
#include "app/screen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>
#include <vector>

// What a field screen shows of a read; nothing where a control keeps what it
// showed.
struct LeituraCampos1K {
    std::optional<QString> txtUsc, txtUpm, txtIpm;
    QString lblIsec;
    std::optional<bool> possuiTP, possuiTC;
    std::optional<int> unidadeU;   // 0 "V", 1 "kV"
    std::optional<int> unidadeI;   // 0 "A", 1 "kA"
    int tpRede = 0;
    int cpEng = 0;
    QString label1;
};

// The typed values and choices of a write.
struct DigitadoCampos1K {
    QString txtUsc, txtUpm, txtIpm;
    bool kV = false;
    bool kA = false;
    int cpEng = 0;
    int tpRede = 0;
};

// The words to write, block by block, or why they cannot be (naming the box;
// the box has the title "Aviso" unless it says otherwise).
struct EscritaCampos1K {
    struct Bloco {
        int endereco;
        std::vector<int> palavras;
    };
    std::vector<Bloco> blocos;
    QString erro;
    QString titulo;
    bool critico = false;
};

class TelaCampos1K : public Screen {
    Q_OBJECT
public:
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtUsc = nullptr;
    QLineEdit* txtUpm = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtIpm = nullptr;
    QLabel* lblIsec = nullptr;
    QCheckBox* Check2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 2> Option2{};
    QGroupBox* Frame5 = nullptr;
    std::vector<QRadioButton*> Option3;   // the network types the instrument offers
    QGroupBox* Frame6 = nullptr;
    std::array<QRadioButton*, 8> optEng{};
    QPushButton* Command2 = nullptr;   // "Ler Configuração"
    QPushButton* Command3 = nullptr;   // "Configurar"
    QPushButton* Command1 = nullptr;   // "kWh = 0"
    QPushButton* cmdFch = nullptr;
    QLabel* Label1 = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    Fim Command2_Click();
    Fim Command3_Click();
    Fim Command1_Click();

    int mRevFw() const { return revFw_; }

protected:
    struct Opcoes {
        const char* nome;      // the screen's name
        const char* legenda;   // the window caption
        int funcaoEscrita;     // 69 or 70
        bool mudaPasta;        // loading makes the start directory current
        // A failed read blocks "Configurar" until a read succeeds (else only
        // until the first good one).
        bool falhaBloqueia;
        // The network types offered, the first one's code, and the energy
        // field code that "kWh = 0" writes after the reset (0: none).
        std::vector<const char*> redes = {"Trifásico 3 TCs", "Trifásico 2 TCs"};
        int primeiroCodigoRede = 1;
        int campoAposReset = 0;
    };
    TelaCampos1K(ProgramState& st, const Opcoes& o);

    // The block read (the 55-byte reply) as the screen shows it.
    virtual LeituraCampos1K mostrar(const QByteArray& resposta, int revisao) = 0;
    // The blocks to write from the typed values.
    virtual EscritaCampos1K calcular(const DigitadoCampos1K& d) = 0;
    // A value box changed (typed or set by a read).
    virtual void caixaMudou(QLineEdit*) {}

    int codEng_ = 0;    // the energy field code to write
    int codRede_ = 0;   // the network type code to write

    void carregar() override;

private:
    Fim Ler_Conf();
    bool iniciar();
    Fim fim(Fim f);
    void atualizar();

    Opcoes opcoes_;
    int revFw_ = 0;
    bool lido_ = false;
    bool ocupado_ = false;
};
