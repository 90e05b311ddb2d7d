#pragma once
// The one-setting screens: a row of options for one byte of a classic
// instrument's configuration, "Configurar" to write it and "Fechar".
//
// frmCfId (display language), frmRsFlh (fault summary) and frmCfLc (local
// configuration) show the value of the configuration image; choosing an
// option puts it into the image at once, written or not. "Ler cfg" shows the
// image's value again. Configure needs the factory or configuration access
// word, an open port and a chosen option.
//
// frmGrCn (generation or consumption) and FrmWrd (data-word format) read the
// value from the instrument when they load and on "Ler cfg", and keep it to
// themselves: Configure writes the value read (also one that no option
// shows) or the option clicked since the screen opened, and is enabled only
// once one of them exists.
//
// Loading opens the screen's port when the port is configured and asks an
// RS232 instrument for its address; without an answer the loading stops
// there, showing nothing. Configure writes the configuration memory
// (function 69, acknowledged), pauses, writes the RAM copy (function 68), pauses
// and closes the screen. A write that gets no acknowledgement stops there: no
// RAM frame, and the screen stays open; so does a RAM frame that the port did
// not take (a port that went away meanwhile).
#include "app/screen.h"
#include "classic/settings/umaconfiglogica.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

class TelaUmaConfig : public Screen {
    Q_OBJECT
public:
    const UmaConfig::Membro& membro() const { return m_; }

    QGroupBox* Frame1 = nullptr;
    std::vector<QRadioButton*> OptCfLc;
    QPushButton* cmdLcnf = nullptr;   // "Ler cfg"; nullptr on frmRsFlh
    QPushButton* cmdCfg = nullptr;
    QPushButton* cmdFch = nullptr;

    // How a Configure ended.
    enum class Fim {
        Escrita,    // both frames sent, the first acknowledged; the screen closes
        Parou,      // the configuration-memory write got no acknowledgement, or a
                    // frame was not written
        Fechada,    // the screen closed meanwhile
        Recusada,   // nothing to write, no port, or no instrument address
        Ocupada     // an exchange of the screen is under way
    };
    Fim cmdCfg_Click();
    // "Ler cfg": shows the image's value, or reads the value from the
    // instrument. For a read, true when a good reply came.
    bool cmdLcnf_Click();
    void OptCfLc_Click(int i);

    // The value that Configure writes on the screens that read it from the
    // instrument: empty until a good read or a click of this opening.
    std::optional<int> valorGuardado() const { return guardado_; }

protected:
    TelaUmaConfig(ProgramState& st, const UmaConfig::Membro& m);
    void carregar() override;

private:
    void mostrarImagem();
    bool lerInstrumento();
    void selecionar(int i);
    int escolhida() const;
    void atualizarBotoes();

    const UmaConfig::Membro& m_;
    bool senhaOk_ = false;
    bool portaAberta_ = false;
    bool ocupado_ = false;
    std::optional<int> guardado_;
};

// Display language of the instrument.
class frmCfId : public TelaUmaConfig {
    Q_OBJECT
public:
    explicit frmCfId(ProgramState& st) : TelaUmaConfig(st, UmaConfig::idioma()) {}
};

// Fault summary: fault state or fault occurrence.
class frmRsFlh : public TelaUmaConfig {
    Q_OBJECT
public:
    explicit frmRsFlh(ProgramState& st) : TelaUmaConfig(st, UmaConfig::resumoFalha()) {}
};

// Local configuration at the instrument: enabled or disabled.
class frmCfLc : public TelaUmaConfig {
    Q_OBJECT
public:
    explicit frmCfLc(ProgramState& st) : TelaUmaConfig(st, UmaConfig::configLocal()) {}
};

// Type of application: consumption or generation.
class frmGrCn : public TelaUmaConfig {
    Q_OBJECT
public:
    explicit frmGrCn(ProgramState& st) : TelaUmaConfig(st, UmaConfig::geracaoConsumo()) {}
};

// Representation of signed data words: sign and magnitude or two's complement.
class FrmWrd : public TelaUmaConfig {
    Q_OBJECT
public:
    explicit FrmWrd(ProgramState& st) : TelaUmaConfig(st, UmaConfig::formatoWord()) {}
};
