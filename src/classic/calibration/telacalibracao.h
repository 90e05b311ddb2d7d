#pragma once
// What the two calibration screens of the classic meters share: the layout,
// the opening (address query on an RS232 link, then the configuration read of
// 22 bytes from 69 for the serial number), the link, the waits, the register
// reads, the phase-angle calibration and the step handling of "Iniciar".
//
// The operator chooses what to calibrate ("U e I", "U", "I", "Angulo") and
// presses cmdClb once per step, setting the calibrator by hand to the set
// points shown on yellow between the presses. Each screen has its own step
// machine (frmClb05 for the PUX96, frmClb06 for the PUX144, ROQ30, ROQ50 and
// KAV G3).
//
// A step stops at its first awaited reply that does not come (or comes
// damaged, or from elsewhere): nothing more is sent, the step text reads
// "Interrompido: " and the text of the step that failed, the run is over
// (mEtapa 0) and cmdClb is enabled for a new one. While a step runs, cmdClb,
// the options and the read-out (and "Salvar Arq") are disabled; the read-out
// and "Salvar Arq" also stay disabled between the presses of a run, since a
// read-out would replace the registers that the next step writes back.
// Moving to or from "Angulo" between presses starts a new run.
#include "app/screen.h"
#include "classic/calibration/acessochip.h"
#include "classic/calibration/confcalibracao.h"
#include "classic/calibration/etapas.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class TelaCalibracao : public Screen {
    Q_OBJECT
public:
    // ---- controls (objectName = the member's name)
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    QGroupBox* Frame3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;    // voltage set point
    QLabel* Label10 = nullptr;   // current set point
    QLabel* Label11 = nullptr;   // frequency set point
    QLabel* Label12 = nullptr;   // angle set point
    QPushButton* cmdClb = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;    // the step text
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdFch = nullptr;
    // The value label of each register of each channel (Label14 ... Label48),
    // and of each phase offset (Label52, Label53, Label54).
    QLabel* valor(int canal, AcessoChip::Reg r) const { return valores_[std::size_t(canal - 1)][std::size_t(r)]; }
    QLabel* fase(int canal) const { return fases_[std::size_t(canal - 1)]; }
    QLabel* serie() const { return serie_; }   // Label55 or Label60

    // ---- state
    int mOpcao = 0;
    int mEtapa = 0;
    Valor mNrSerie = 0;
    std::array<AcessoChip::RegistrosCanal, AcessoChip::kCanais> mRegistros{};
    std::array<double, AcessoChip::kCanais> mPhiOff{};
    // True between the presses of a run.
    bool corridaAberta() const { return corrida_; }
    // The port is open: the screen can talk to the instrument.
    bool online() const { return online_; }

    enum class Fim {
        Feito,         // the step ran to its end
        Nenhum,        // the press ran no step (only mEtapa moved)
        Interrompido,  // an awaited reply failed: the run stopped there
        Recusado,      // the run needs a value the screen does not have; nothing was sent
        Fechado,       // the screen closed meanwhile
        Ocupado        // a step or read-out was running
    };
    // One press of cmdClb.
    Fim cmdClb_Click();
    void Option1_Click(int i);

    // What tells the two screens apart on the surface.
    struct Legendas {
        QString titulo;
        QString frameRegistros;   // "Valores do registros CH " / "Valores Registros CH "
        QString label7, label8, label11;
        QString nomeSerie;        // "Label55" / "Label60"
        int respostaMs = 100;     // the reply time-out
    };

protected:
    TelaCalibracao(ProgramState& st, const QString& nome, const Legendas& l, Etapas::Modelo modelo);

    void carregar() override;

    // Runs one step; false when it stopped on a failed exchange or the
    // screen closed.
    virtual bool executar(Etapas::Passo p) = 0;
    // Whether the screen has what the step needs; when not, it says why in
    // Label3 and the run does not start.
    virtual bool pronto(Etapas::Passo) { return true; }
    // After a step ran to its end (mEtapa and the locks already updated).
    virtual void depoisDoPasso(Etapas::Passo) {}
    // What the configuration read found.
    virtual void aposLerConf(const ConfCalibracao::Dados&) {}

    // Adds a button beside "Fechar" (the read-out, "Salvar Arq"), locked
    // during runs; one that talks to the instrument is also locked offline.
    QPushButton* botao(const QString& nome, const QString& texto, bool precisaPorta);
    // The interval of one read-out or run: locks the controls meanwhile.
    bool comecar();
    void terminarTrabalho();
    bool ocupado() const { return ocupado_; }

    // ---- the link
    int addr() { return estado().endereco(); }
    bool enderecoValido() { const long long a = estado().gEndereco.toInt(); return a >= 1 && a <= 255; }
    // Where the shared address is no instrument's (the broadcast address 0,
    // or one no byte holds) nothing is sent: Label3 names the address, and
    // the answer is false.
    bool enderecoParaEnvio();
    const QByteArray& resposta() const;
    // Sends a frame text; false when it did not go out.
    bool enviar(const QString& texto);
    // Sends and waits for a valid reply of exactly n bytes.
    bool trocar(const QString& texto, int n);
    // The plain wait (1 s) and the progress wait (n ticks of 0.5 s).
    bool DelT();
    bool DelT4(int n);

    // ---- what the steps show
    void passo(const QString& texto);
    enum class Cor { Amarelo, Branco };
    void pontos(const QString& u, const QString& i, const QString& f, const QString& a, Cor c);
    void pontos(Cor c);

    // ---- the chips
    // Reads one register and shows it ("000,000", or "0,000,000" with sete).
    bool lerRegistro(int canal, int chip, AcessoChip::Reg r, bool sete = false);
    // Writes 0 into the three phase-offset bytes, each followed by DelT4(2).
    bool ZrAng();
    // Measures the phase angle of each channel three times, writes the
    // correcting bytes and shows the offsets; "Falha de comunicação" and
    // false when a read gets no reply (nothing is written then).
    bool CalAng();

private:
    void LerConf();
    void atualizarTravas();

    Etapas::Modelo modelo_;
    std::array<std::array<QLabel*, AcessoChip::kRegistros>, AcessoChip::kCanais> valores_{};
    std::array<QLabel*, AcessoChip::kCanais> fases_{};
    QLabel* serie_ = nullptr;
    QWidget* botoes_ = nullptr;
    QList<QPushButton*> travadosNaCorrida_;
    QList<QPushButton*> precisamPorta_;
    bool online_ = false;
    bool ocupado_ = false;
    bool corrida_ = false;
};
