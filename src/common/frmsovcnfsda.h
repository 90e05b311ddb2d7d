#pragma once
// "Configurar Saída Analógica SOV144": the four analog outputs, one shown at
// a time in engineering units (SaidaAnalogica).
//
// Loading reads the winding scales and the block; "Configurar" needs both
// reads good. It writes the whole block (every output, edited or as read),
// and only once that write is acknowledged applies it (function 72) and
// closes; without an acknowledgement the box names the block and the screen
// stays open. Showing an output re-quantises its values to what the boxes
// show, except where a box cannot show its value (a winding whose decimals
// lie outside 0..4): that value is kept until typed over.
#include "app/screen.h"
#include "common/escrita1k.h"
#include "common/saidaanalogica.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frmSOVCnfSda : public Screen {
    Q_OBJECT
public:
    explicit frmSOVCnfSda(ProgramState& st, const SaidaAnalogica::Perfil& perfil = SaidaAnalogica::Perfil::sov144());

    QComboBox* cmbSda = nullptr;
    QComboBox* cmbVrVinc = nullptr;
    QLabel* lblSnEnt = nullptr;
    QLabel* lblSnlSda = nullptr;
    QLineEdit* txtIGr = nullptr;
    QLineEdit* txtFGr = nullptr;
    QLineEdit* txtIVl = nullptr;
    QLineEdit* txtFVl = nullptr;
    QLabel* lblEi = nullptr;
    QLabel* lblEf = nullptr;
    QLabel* lblSdaI = nullptr;
    QLabel* lblSdaF = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    void cmbSda_Click();
    void cmbVrVinc_Click();
    Fim cmdCnf_Click();

    const SaidaAnalogica::Bloco& BlocoSaidas() const { return bloco_; }
    bool Lido() const { return lido_; }

protected:
    void carregar() override;

private:
    bool Ler_Conf();
    void digitado(QLineEdit* caixa);
    std::optional<int> contasDe(const QLineEdit* caixa, double fator) const;
    void mostrarValor(QLineEdit* caixa, std::array<int, 4>& slot, double contas, std::optional<double> fator,
                      int decimais, bool arredonda3);
    void atualizar();

    const SaidaAnalogica::Perfil& perfil_;
    SaidaAnalogica::Bloco bloco_;
    std::vector<int> escalas_;   // the scale registers read
    std::optional<double> mFtGr;
    int mDecGr = 1;
    double mFtSda = 0;
    bool lido_ = false;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
};
