/*
 * Opens a calibration report file and copies it into the CalibReport part of the shared state,
 * then shows and prints it on the frmRlt sheet. carregar picks the folder the open dialog starts
 * in, mnuAbr_Click reads a file and refreshes an open sheet, cmdVlz_Click shows the sheet, and
 * cmdImp_Click paints it through frmRlt::pintarPagina, one page per copy.
 */
#include "classic/calreport/frmabrrlt.h"

#include "classic/calreport/arquivorelatorio.h"
#include "classic/calreport/frmrlt.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

frmAbrRlt::frmAbrRlt(ProgramState& st) : Screen(st, QStringLiteral("frmAbrRlt"))
{
    setWindowTitle(QStringLiteral("Abrir Relatório de Calibração"));
    mnuArq = menuBar()->addMenu(QStringLiteral("Arquivo"));
    mnuArq->setObjectName(QStringLiteral("mnuArq"));
    mnuAbr = mnuArq->addAction(QStringLiteral("Abrir"));
    mnuAbr->setObjectName(QStringLiteral("mnuAbr"));
    mnuSair = mnuArq->addAction(QStringLiteral("Sair"));
    mnuSair->setObjectName(QStringLiteral("mnuSair"));

    auto* central = new QWidget(this);
    auto* botoes = new QHBoxLayout(central);
    cmdVlz = new QPushButton(QStringLiteral("Visualizar"), central);
    cmdVlz->setObjectName(QStringLiteral("cmdVlz"));
    cmdImp = new QPushButton(QStringLiteral("Imprimir"), central);
    cmdImp->setObjectName(QStringLiteral("cmdImp"));
    botoes->addWidget(cmdVlz);
    botoes->addWidget(cmdImp);
    setCentralWidget(central);
    resize(360, 110);

    connect(mnuAbr, &QAction::triggered, this, [this] { mnuAbr_Click(); });
    connect(mnuSair, &QAction::triggered, this, [this] { mnuSair_Click(); });
    connect(cmdVlz, &QPushButton::clicked, this, [this] { cmdVlz_Click(); });
    connect(cmdImp, &QPushButton::clicked, this, [this] { cmdImp_Click(); });
}

void frmAbrRlt::carregar()
{
    // An empty start directory falls back to the process's current directory.
    const QString inicial = estado().gDirInicial.isEmpty() ? QDir::currentPath() : estado().gDirInicial;
    const auto lida =
        arquivorelatorio::lerConfiguracao(QDir(inicial).filePath(QLatin1String(arquivorelatorio::kNomeConfiguracao)));
    // The saved report folder counts only when all five settings items were read, it is not empty
    // and it still exists.
    pasta_ = lida.itens == 5 && !lida.c.pasta.isEmpty() && QDir(lida.c.pasta).exists() ? lida.c.pasta : inicial;
}

void frmAbrRlt::mnuAbr_Click()
{
    FileDialogSpec pedido;
    pedido.filter = arquivorelatorio::kFiltro;
    pedido.filterIndex = 2;
    // When the folder is gone, no initial directory is passed and the dialog's own default
    // applies.
    pedido.initialDir = QDir(pasta_).exists() ? pasta_ : QString();
    pedido.parent = this;
    // The modal dialog runs an event loop, so the screen may be destroyed before it returns. The
    // guard stops any use of this after that.
    const QPointer<frmAbrRlt> viva(this);
    const auto escolha = DialogService::instance().openFile(pedido);
    if (!viva || !escolha)
        return;   // cancelled: nothing read, nothing changed
    // The folder is remembered even when the file then fails to read.
    pasta_ = QFileInfo(escolha->path).absolutePath();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<CalibReport> lido;
    FileError fe = FileError::None;
    // Any read failure leaves lido empty and fe set. Only TooLarge skips the message below.
    if (const auto texto = readTextFile(escolha->path, &fe, arquivorelatorio::kMaxBytes))
        lido = arquivorelatorio::ler(*texto);
    QApplication::restoreOverrideCursor();
    if (fe == FileError::TooLarge)
        return;   // already said
    if (!lido) {
        DialogService::instance().msgBox(messageNamingFile(QStringLiteral("Arquivo invalido "), escolha->path),
                                         MsgButtons::OK, MsgIcon::None, QStringLiteral("Aviso"), this);
        return;
    }
    // Assigns only the CalibReport base of the shared state. It happens after a complete parse, so
    // a bad file leaves the record as it was.
    static_cast<CalibReport&>(estado()) = *lido;
    // An open sheet shows the report just opened.
    if (auto* folha = qobject_cast<frmRlt*>(estado().telas.value(QStringLiteral("frmRlt")).data()))
        folha->preencher();
}

void frmAbrRlt::cmdVlz_Click()
{
    // Fills the sheet again so that a sheet already open also shows the current record.
    Screen::mostrar<frmRlt>(estado())->preencher();
}

void frmAbrRlt::cmdImp_Click()
{
    const QPointer<frmAbrRlt> viva(this);
    const auto escolha = DialogService::instance().printerDialog(1, this);
    if (!viva || !escolha || !escolha->printer)
        return;
    QPrinter& impressora = *escolha->printer;
    // The copies are printed here, one page each.
    impressora.setCopyCount(1);
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    // Guarded, because the sheet can close while the copies print; the loop ends then.
    QPointer<frmRlt> folha = Screen::mostrar<frmRlt>(estado());
    folha->preencher();
    QPainter p;
    if (!p.begin(&impressora))
        return;
    // The page is measured in device pixels. The area starts at 0,0 because the painter's origin
    // is already the top-left of the paint rectangle.
    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution()).toRectF();
    const QRectF area(QPointF(0, 0), pagina.size());
    // At least one page is printed even for zero copies. With 3 copies, newPage runs before the
    // second and the third.
    for (int copia = 0; copia < qMax(1, escolha->copies) && folha; ++copia) {
        if (copia > 0 && !impressora.newPage())
            break;
        folha->show();
        folha->pintarPagina(p, area);
        folha->hide();
    }
    p.end();
}
