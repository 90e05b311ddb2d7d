#pragma once
// What the four sag/swell readers of the ROQ300 share.
//
// SagSwellTela: the event listing (Combo1, Text1, Sel_F), "&Fechar", the file
// dialog with the reader's filter, the button that opens a file of events
// (Command4), the reads of the scale block, the write pointer (register 269,
// unsigned) and of the memory's words with function 65 sub-code 11, and the
// rule that one action runs at a time (its buttons are disabled meanwhile).
//
// SagSwellTelaFlash: the frame "Ler Flash" of the readers that read the whole
// memory from word 0 up to the write pointer into one file ("Ler Flash",
// "Apagar Flash" with sub-code 12, the pointer and the record count).
//
// SagSwellTelaBloco: the readers that read the newest N records into an
// ".osc" file and list blocks raw ("Ler Flash" twice, "Decodificar", "Info").
//
// A file that does not open leaves the event table and the listing as they
// were; a read-out that misses a reply stores nothing.
#include "app/ritmoandamento.h"
#include "app/screen.h"
#include "roq300/memory/sagswell.h"
#include "roq300/memory/sagswellfiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

class SagSwellTela : public Screen {
    Q_OBJECT
public:
    enum class Fim { Feito, Falhou, Recusado, Cancelado, Fechada, Ocupado };

    QPushButton* Command4 = nullptr;   // opens a file of events
    QComboBox* Combo1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdFch = nullptr;

    int NrEventosSag() const { return int(eventos_.size()); }
    QString PrefixoTensao() const { return prefixo_; }
    bool TabelaSagCarregada() const { return carregada_; }
    const std::vector<SagSwell::Evento>& TabelaEventosSag() const { return eventos_; }

protected:
    // `itens`: the filter items of Combo1; `filtro`: the file dialog's filter
    // (the reader's own kind at index 2); `abrir`: the caption of Command4.
    SagSwellTela(ProgramState& st, const QString& nome, const QStringList& itens, const QString& filtro,
                 const QString& abrir);

    void carregar() override;
    void descarregar() override;

    // Where a screen puts its own controls, above the row of Command4.
    QVBoxLayout* topo() { return topo_; }
    // The buttons an action disables while it runs (Command4 is one).
    void botoesDeAcao(std::initializer_list<QPushButton*> b);

    // Starts an action: false (and nothing changes) while another runs.
    bool comecar();
    // Ends an action, giving Fechada when the screen closed meanwhile.
    Fim terminar(Fim f);
    bool ocupado() const { return ocupado_; }

    std::optional<QString> dialogo(bool salvar);
    void semResposta();
    // "Path/File acess error", naming the file when there is one.
    void erroAcesso(const QString& caminho = QString());
    void aviso(const QString& texto);

    // Bytes 0 to 43 of the reply to the scale block (sent up to `envios`
    // times), with the write pointer; nothing when a reply did not come.
    std::optional<QByteArray> lerEscala(int envios = 1);
    struct EscalaPonteiro {
        QByteArray escala;
        int ponteiro = 0;
    };
    std::optional<EscalaPonteiro> lerEscalaPonteiro(int envios = 1);
    std::optional<int> lerPonteiro();
    // `n` words of the memory from word `inicio` (the whole reply: the words
    // from byte 4 on); nothing when the reply did not come.
    std::optional<QByteArray> lerPalavras(int inicio, int n);
    // Erases the memory (sub-code 12) at once, without a question.
    Fim apagarMemoria();

    // "Abrir Arquivo"/"Decodificar": the file chosen in the open dialog, read
    // with `ler`, into the event table with `fator`, the prefix by
    // prefixoUnidade(`sublinhado`), then listed. Anything that fails leaves
    // the table and the listing as they were.
    using Leitor = std::function<std::optional<SagSwell::Conteudo>(const QString&, QString*)>;
    using Fator = std::optional<double> (*)(const QByteArray&);
    Fim abrirEventos(const Leitor& ler, Fator fator, int sublinhado);

    void Sel_F();

    // The progress of a read-out follows it at most five times a second.
    RitmoAndamento andamento_;

private:
    void atualizar();

    QString filtro_;
    QStringList itens_;
    QVBoxLayout* topo_ = nullptr;
    std::vector<QPushButton*> botoes_;
    std::vector<SagSwell::Evento> eventos_;
    QString prefixo_;
    bool carregada_ = false;
    bool ocupado_ = false;
};

class SagSwellTelaFlash : public SagSwellTela {
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text5 = nullptr;   // the write pointer
    QLineEdit* Text6 = nullptr;   // the whole records below it
    QPushButton* Command3 = nullptr;   // "Ler Flash"
    QPushButton* Command6 = nullptr;   // "Apagar Flash"
    QProgressBar* ProgressBar1 = nullptr;

    Fim Command3_Click();
    Fim Command6_Click();
    Fim Command4_Click();

protected:
    SagSwellTelaFlash(ProgramState& st, const QString& nome, const QStringList& itens);

    // The scale block and the pointer into Text5 and Text6; false when a
    // reply did not come.
    bool lerEscalaPonteiroFlash(int envios);
    const QByteArray& escala() const { return escala_; }
    // The row of Frame2, for controls beside it.
    QHBoxLayout* linhaFlash() { return linhaFlash_; }

    // The file of a read-out, and how a file is read back.
    virtual bool gravarLeitura(const QString& caminho, const QByteArray& escala, int palavras,
                               const std::vector<QByteArray>& registros) = 0;
    virtual Fim abrirLeitura() = 0;

private:
    QHBoxLayout* linhaFlash_ = nullptr;
    QByteArray escala_;
    int registros_ = 0;
};

class SagSwellTelaBloco : public SagSwellTela {
    Q_OBJECT
public:
    QLineEdit* Text2 = nullptr;   // start word of the block
    QLineEdit* Text4 = nullptr;   // words of the block
    QLineEdit* Text6 = nullptr;   // records of the read-out
    QLineEdit* Text5 = nullptr;   // the write pointer, by "Ler Flash"
    QLineEdit* Text7 = nullptr;   // the write pointer, by "Info"
    QLineEdit* Text3 = nullptr;
    QGroupBox* Frame1 = nullptr;   // "Andamento"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;      // records read
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label3 = nullptr;      // " Fim"
    QLabel* Label5 = nullptr;
    QPushButton* Command2 = nullptr;   // "Ler Flash": one block, raw
    QPushButton* Command3 = nullptr;   // "Ler Flash": the newest records into a file
    QPushButton* Command5 = nullptr;   // "Info"

    Fim Command2_Click();
    Fim Command3_Click();
    Fim Command4_Click();
    Fim Command5_Click();

protected:
    SagSwellTelaBloco(ProgramState& st, const QString& nome, int maxPalavrasBloco);

    // The block of `palavras` words from `inicio`, its reply's words from
    // byte `primeiro`; nothing when it did not come.
    struct Bloco {
        QByteArray resposta;
        int primeiro = 0;
    };
    virtual std::optional<Bloco> lerBloco(int inicio, int palavras) = 0;
    // The newest `n` records below `ponteiro` in reading order, listed as they
    // come; nothing when a reply did not come.
    virtual std::optional<std::vector<QByteArray>> lerRecentes(int ponteiro, int n) = 0;
    // Word 5 of a raw line is signed.
    virtual bool quintaComSinal() const = 0;

    // The message a start below word 0 gets before it wraps.
    void avisarInicioNegativo();
    void contar(int lidos) { Label2->setText(QString::number(lidos)); }
    // A line appended to Text1 as it stands.
    void acrescentar(const QString& linha);
    // The grid of the controls above, for a screen's own buttons (row 3 on).
    QGridLayout* grade() { return grade_; }

private:
    std::optional<int> numero(QLineEdit* t, int min, int max, int multiplo, const QString& nome);
    QGridLayout* grade_ = nullptr;
    int maxPalavrasBloco_;
};
