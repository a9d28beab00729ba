/*
 * Exports the selected session (CSV, JSON) or the chart (PNG, PDF, SVG) to a file the user names.
 * RunViewerExport builds a suggested path, then gets a target from the installed ExportDialog or,
 * when none is set, from the platform save dialog. It asks before replacing an existing file the
 * dialog has not already asked about, then calls WriteExport. kKinds ties each kind to its
 * extension and filter text, and throughout, the file name's extension decides the format. Errors
 * come back as text and are shown in a single message box.
 */
#include "viewer/window/ViewerExport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <sstream>
#include <string>

#include "controls/CMsgDlg.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/core/Export.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer {

namespace {

struct KindInfo {
    ViewerExportKind kind;
    const char* suffix;
    const char* filter;
};

// The order matters: the first entry offered becomes the dialog's default format, and InfoOf falls
// back to the first entry.
constexpr std::array<KindInfo, 5> kKinds = {{
    {ViewerExportKind::SessionCsv, "csv", "Session minutes as CSV (*.csv)"},
    {ViewerExportKind::SessionJson, "json", "Session as JSON (*.json)"},
    {ViewerExportKind::ChartPng, "png", "Chart as PNG picture (*.png)"},
    {ViewerExportKind::ChartPdf, "pdf", "Chart as PDF page (*.pdf)"},
    {ViewerExportKind::ChartSvg, "svg", "Chart as SVG drawing (*.svg)"},
}};

ExportDialog& InstalledDialog() {
    // Empty until SetExportDialog installs a function; RunViewerExport tests whether one is set
    // before it calls it.
    static ExportDialog dialog;
    return dialog;
}

const KindInfo& InfoOf(ViewerExportKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    // A kind not in the table gets the first entry, the CSV one.
    return kKinds.front();
}

// The platform's save dialog with one filter per format. Choosing a filter changes the extension
// of the name in the dialog; the name returned decides the format (ResolveExportChoice). The
// dialog asks before it returns a file that exists; a returned name that still got an extension
// has not been asked about.
std::optional<ExportTarget> RunSaveDialog(const QString& suggestedPath, bool sessionSelected,
                                          QWidget* parent) {
    QStringList filters;
    QList<ViewerExportKind> offered;
    for (const KindInfo& k : kKinds) {
        // Session formats are offered only with a selected session, and SVG only when the chart
        // can write it. PNG and PDF are always offered, so offered is never empty and
        // offered.first() is always valid.
        if (IsSessionExport(k.kind) && !sessionSelected) continue;
        if (k.kind == ViewerExportKind::ChartSvg && !chart::SvgExportAvailable()) continue;
        filters.append(QString::fromLatin1(k.filter));
        offered.append(k.kind);
    }
    QFileDialog dialog(parent, QStringLiteral("Export"));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromLatin1(InfoOf(offered.first()).suffix));
    dialog.selectFile(WithExportSuffix(suggestedPath, offered.first()));
    // When the user picks another filter, the typed name keeps its base but takes the new
    // extension; only the file name part is set back, so the dialog stays in its current folder.
    // For example, "log_3.csv" becomes "log_3.png" when the PNG filter is chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const qsizetype i = filters.indexOf(filter);
        if (i < 0) return;
        dialog.setDefaultSuffix(QString::fromLatin1(InfoOf(offered[i]).suffix));
        const QStringList typed = dialog.selectedFiles();
        const QString name = typed.isEmpty() ? suggestedPath : typed.first();
        dialog.selectFile(QFileInfo(WithExportSuffix(name, offered[i])).fileName());
    });
    // A cancelled dialog, or one that returns no file, means no export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    // An unknown selected filter falls back to the first format offered.
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    return ResolveExportChoice(dialog.selectedFiles().first(), offered[chosen >= 0 ? chosen : 0]);
}

bool WriteText(const QString& path, const std::string& text, QString* error) {
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
    // leaves an existing file as it was; cancelWriting discards the partial data.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) ==
            static_cast<qint64>(text.size()) &&
        file.commit()) {
        return true;
    }
    *error = QStringLiteral("cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(path), file.errorString());
    file.cancelWriting();
    return false;
}

}  // namespace

std::optional<ViewerExportKind> ExportKindForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const KindInfo& k : kKinds) {
        if (suffix.compare(QLatin1String(k.suffix), Qt::CaseInsensitive) == 0) return k.kind;
    }
    return std::nullopt;
}

QString WithExportSuffix(const QString& path, ViewerExportKind kind) {
    const std::optional<ViewerExportKind> current = ExportKindForPath(path);
    // For example, "C:/x/log.csv" with PNG: chop removes the four characters of ".csv", giving
    // "C:/x/log.png". An unknown extension is kept, so "notes.txt" becomes "notes.txt.png".
    if (current == kind) return path;
    QString base = path;
    if (current) base.chop(QFileInfo(path).suffix().size() + 1);
    return base + QLatin1Char('.') + QString::fromLatin1(InfoOf(kind).suffix);
}

ExportTarget ResolveExportChoice(const QString& chosenPath, ViewerExportKind filterKind) {
    ExportTarget target;
    // "x.png" typed while the CSV filter is chosen is a PNG: the name is what the user reads
    // last, and what lands on the disk must be what its name says.
    const std::optional<ViewerExportKind> typed = ExportKindForPath(chosenPath);
    target.kind = typed.value_or(filterKind);
    target.path = typed ? chosenPath : WithExportSuffix(chosenPath, filterKind);
    // Only a name returned exactly as chosen has been confirmed by the dialog. For example, "a"
    // under the JSON filter becomes "a.json", with replaceConfirmed false, so RunViewerExport asks
    // before replacing it.
    target.replaceConfirmed = target.path == chosenPath;
    return target;
}

bool IsSessionExport(ViewerExportKind kind) {
    return kind == ViewerExportKind::SessionCsv || kind == ViewerExportKind::SessionJson;
}

ExportDialog SetExportDialog(ExportDialog dialog) {
    // The replaced dialog is returned so that the caller can put it back later.
    ExportDialog previous = std::move(InstalledDialog());
    InstalledDialog() = std::move(dialog);
    return previous;
}

QString SuggestedExportPath(const ExportSource& source) {
    const QFileInfo file(source.dataLogPath);
    QString base = file.completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("DataLog");
    // An index past the last session is ignored, and the name then gets no session suffix.
    if (source.model != nullptr && source.session && *source.session < source.model->SessionCount())
        base +=
            QLatin1Char('_') +
            QString::fromStdString(SessionSortKeyText(source.model->SessionAt(*source.session)));
    // Without a DataLog path, the suggestion is placed in the home folder.
    const QString folder = source.dataLogPath.isEmpty() ? QDir::homePath() : file.absolutePath();
    return QDir(folder).filePath(base);
}

std::optional<QString> WriteExport(const ExportSource& source, ViewerExportKind kind,
                                   const QString& path) {
    QString error;
    if (IsSessionExport(kind)) {
        // The session index is checked here because RunViewerExport treats any index that has a
        // value as a selected session.
        if (source.model == nullptr || !source.session ||
            *source.session >= source.model->SessionCount()) {
            return QStringLiteral("Select a session to export its minutes.");
        }
        std::ostringstream out;
        if (kind == ViewerExportKind::SessionCsv)
            WriteSessionCsv(out, *source.model, *source.session);
        else
            WriteSessionJson(out, *source.model, *source.session);
        if (!WriteText(path, out.str(), &error)) return error;
        return std::nullopt;
    }
    if (source.chart == nullptr) return QStringLiteral("There is no chart to export.");
    // The chart writer takes the format from the extension; a name with another one would be
    // refused there, so the kind chosen must match it.
    if (ExportKindForPath(path) != kind)
        return QStringLiteral("%1 does not end in the extension of the chosen format.")
            .arg(QDir::toNativeSeparators(path));
    if (!chart::ExportChart(*source.chart, path, source.chartSize, &error)) return error;
    return std::nullopt;
}

bool RunViewerExport(const ExportSource& source, QWidget* parent) {
    const bool sessionSelected = source.model != nullptr && source.session.has_value();
    const QString suggested = SuggestedExportPath(source);
    const std::optional<ExportTarget> target =
        InstalledDialog() ? InstalledDialog()(suggested, sessionSelected, parent)
                          : RunSaveDialog(suggested, sessionSelected, parent);
    if (!target || target->path.isEmpty()) return false;

    const QString shown = QDir::toNativeSeparators(target->path);
    // The default answer is No, so pressing Enter keeps the existing file.
    if (!target->replaceConfirmed && QFileInfo::exists(target->path)) {
        const int answer = controls::ShowMsgDlg(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(shown),
            controls::mtConfirmation, controls::kMbYesNo, 0,
            controls::MsgDlgOptions::Default(controls::mbNo));
        if (answer != controls::mrYes) return false;
    }
    if (const std::optional<QString> error = WriteExport(source, target->kind, target->path)) {
        controls::ShowMsgDlg(QStringLiteral("Export failed: %1").arg(*error), controls::mtError,
                             controls::kMbOKOnly, 0);
        return false;
    }
    return true;
}

}  // namespace tw::viewer
