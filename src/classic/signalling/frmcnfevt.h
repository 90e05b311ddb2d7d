#pragma once
// "Configura Evento": the event register table of a classic meter (0x0300,
// up to 20 entries), read when the screen opens, edited entry by entry and
// written back with "Configurar", which then resets the event memory, sends
// the apply command and closes the screen. "Reset " resets the event memory
// alone.
//
// The entry list ends with a free slot: "Inserir" on it appends an entry,
// on an earlier number it overwrites that entry. Set point and hysteresis are
// typed in the variable's unit and stored as counts 0..65535; a value that
// does not fit, a negative one, and any value while the scales are unknown
// are refused. A table that could not be read is not written back.
#include "classic/signalling/editormemoria.h"
#include "classic/signalling/tabelaeventos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

class frmCnfEvt : public EditorMemoria {
    Q_OBJECT
public:
    explicit frmCnfEvt(ProgramState& st);

    QLabel* Label1 = nullptr;
    QComboBox* cmbNrEvt = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbVrVnc = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmbFnc = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cmbSd = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtSetPoint = nullptr;
    QLabel* lblGrdSP = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtHst = nullptr;
    QLabel* lblGrdHst = nullptr;
    QLabel* lblRgSP = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClean = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* Command1 = nullptr;   // "Reset "
    QPushButton* cmdFch = nullptr;

    void cmdAdd_Click();
    void cmdClean_Click();
    FimConfigurar cmdCnf_Click();
    bool Command1_Click();

    const QByteArray& tabela() const { return tabela_; }
    const QString& listagem() const { return listagem_; }
    const EditorScaleSet& escala() const { return escala_; }
    const PropriedadesVariavel& propriedades() const { return props_; }
    QString Var_Vnc(int codigo);

protected:
    void carregar() override;
    void habilitarEdicao(bool on) override;

private:
    void Ler_Conf();
    void Dec_Cnf();
    void cmbVrVnc_Click(int i);

    QByteArray tabela_ = QByteArray(TabelaEventos::kBytes, '\0');
    std::array<std::uint8_t, 41> codigos_{};
    PropriedadesVariavel props_;
    EditorScaleSet escala_;
    QString listagem_;
    bool lido_ = false;
};
