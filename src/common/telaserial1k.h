#pragma once
// "Configurar RS 485" of the 1 KB instruments: the address, baud rate and
// byte format of one RS485 port, in its record of the instrument's memory.
//
// Loading reads the record; "Configurar" (factory or configuration access
// word) checks the address box, writes the record, waits for the
// acknowledgement, pauses before the apply frame, applies it and closes.
// Without an acknowledgement the write is named in a box, nothing is applied
// and the screen stays open; an apply frame that the port did not take (a
// port that went away meanwhile) leaves it open too, the address unchanged. Codes no option shows are written back as read.
// Each family's screen names its differences in a PerfilSerial1K.
#include "app/screen.h"
#include "common/serialroq300.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

struct PerfilSerial1K {
    const char* nome;           // the screen's name
    const char* frameBaud;      // the names of the "Baud Rate" and "Byte" frames
    const char* frameByte;
    std::vector<const char*> bauds;   // the captions of the baud options
    int primeiraOpcaoBaud = 0;  // the index of the first baud option in its name
    int codigoPrimeiraOpcao = 1;   // the code of option 0 (both groups)
    int primeiraBaudVisivel = 0;   // the options before it are never shown
    bool marcaOcultas = false;  // a code read checks its option even when it is not shown
    bool baudMaisAltaPelaPorta = false;   // the last baud option only where the port offers it
    bool esperaTimer = false;   // the link's replies awaited on the timer
    // The port: chosen in the menu (gNrSerial, fixed at load), or port 1.
    bool portaDoMenu = false;
    // The instrument asked: its address is queried, or an RS232 link makes
    // the shared address 1.
    enum class Endereco { Consulta, UmNoRS232 } endereco = Endereco::Consulta;
    int bytes = 4;              // the record's length
    bool caixaNoErroCRC = false;   // a damaged reply to the read is reported like none
    bool enderecoLidoNoEstado = false;   // the address read becomes gEndInst
    bool enderecoComEspaco = false;   // the box shows the address read with a leading blank
    // The address box: a whole number up to the port's highest address, or
    // (taken as it is typed into gEndInst) the number the text begins with,
    // up to the highest address of the menu's port.
    enum class Caixa { Inteira, NumeroInicial } caixa = Caixa::Inteira;
    bool escolhaSemLeitura = false;   // after a failed read, choosing both options enables "Configurar"
    bool ackNaPausa = false;    // the acknowledgement awaited only within the pause
    // The pause before the apply frame: counted from the end of the write, or
    // four ticks after the acknowledgement.
    enum class Pausa { DesdeEnvio, Ticks } pausa = Pausa::DesdeEnvio;
    bool adotaEndereco = false;   // the written address becomes the shared one
    // The record: decoded from the read reply, and the write request.
    SerialRoq300::Registro (*decodificar)(const QByteArray& resposta) = nullptr;
    QByteArray (*escrita)(int a, const SerialRoq300::Porta& p, const SerialRoq300::Registro& r) = nullptr;
};

class TelaSerial1K : public Screen {
    Q_OBJECT
public:
    TelaSerial1K(ProgramState& st, const PerfilSerial1K& perfil);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEndInst = nullptr;
    std::vector<QRadioButton*> Option1;   // baud rate
    std::vector<QRadioButton*> Option2;   // byte format
    QPushButton* cmdConf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Configurado, Falhou, Recusado, Fechada, Ocupado };
    Fim cmdConf_Click();

protected:
    void carregar() override;
    QGroupBox* frameBaud() const { return frameBaud_; }
    QGroupBox* frameByte() const { return frameByte_; }
    const SerialRoq300::Registro& registro() const { return registro_; }
    int porta() const { return porta_; }

private:
    bool LerConf();
    void txtEndInst_Change();
    std::optional<int> enderecoAceito(const QString& texto);
    void recusarEndereco();
    void semResposta(const QString& onde = QString());
    void atualizar();

    PerfilSerial1K perfil_;
    QGroupBox* frameBaud_ = nullptr;
    QGroupBox* frameByte_ = nullptr;
    int porta_ = 1;
    SerialRoq300::Registro registro_;
    bool portaAberta_ = false;
    bool lido_ = false;
    bool senhaOk_ = false;
    bool ocupado_ = false;
};
