// The main window's command "Save photometric files…": after the user picks a folder, the
// luminaire is prepared as the export button prepares it and every light source's EULUMDAT
// and IES LM-63 file is written there (export/PhotometricFiles.h). Files of the same names are
// replaced only after one confirmation; the end is a timed status message naming the unit of
// the IES dimensions, a failure a message naming the file and the reason, also written to the
// program's log.
#include "core/Guarded.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WaitCursor.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "export/IesWriter.h"
#include "export/PhotometricFiles.h"
#include "graphics/painter/StatusMessages.h"
#include "platform/Prompt.h"
#include "ui/WindowText.h"

#include <QDate>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::ui {

namespace {

constexpr int kFolderTitleText = 961101;
constexpr int kSavedText = 961102;
constexpr int kReplaceText = 961103;
constexpr int kNotSavedText = 961104;
constexpr int kNoPhotometryText = 961105;
constexpr int kLdtFailedText = 961106;
constexpr int kNotEulumdatText = 961107;
constexpr int kWriteErrorText = 961108;
constexpr int kIesSkippedText = 961109;
constexpr int kGammaRangeText = 961110;
constexpr int kPlaneRangeText = 961111;
constexpr int kIesFeetText = 961112;
constexpr int kIesMetresText = 961113;
// The confirmation names at most this many of the files it would replace.
constexpr std::size_t kNamesShown = 12;

std::string FailureReason(const dlx::TPhotometricFilesResult &result) {
  switch (result.status) {
  case dlx::TPhotometricFilesStatus::NoPhotometry:
    return WindowText(kNoPhotometryText, TMissingText::IdMarker);
  case dlx::TPhotometricFilesStatus::LdtFailed:
    return FilledText(WindowText(kLdtFailedText, TMissingText::IdMarker), std::to_string(result.code));
  case dlx::TPhotometricFilesStatus::NotEulumdat:
    return FilledText(WindowText(kNotEulumdatText, TMissingText::IdMarker), result.reason);
  default:
    return FilledText(WindowText(kWriteErrorText, TMissingText::IdMarker), result.reason);
  }
}

void ShowFailure(const std::string &text) {
  core::LogLine("muSalvafileFotometrici: " + text);
  platform::Prompt().MessageBox(text, "", platform::PromptButtons::Ok, platform::PromptIcon::Error);
}

} // namespace

void TSchedaCatalogo::muSalvafileFotometriciClick() {
  core::Guarded("muSalvafileFotometriciClick", [this] {
    const std::optional<std::string> folder =
        platform::Prompt().FolderName(WindowText(kFolderTitleText, TMissingText::IdMarker));
    if (!folder) return;
    PrepareExport();

    dlx::TPhotometricFilesRequest request;
    request.folder = *folder;
    request.issueDate =
        (testHooks_.photometricFilesClock ? testHooks_.photometricFilesClock() : QDate::currentDate())
            .toString(Qt::ISODate)
            .toStdString();
    request.feet = core::ProgramSettings().UnitaMisura == 1;
    request.write = testHooks_.photometricFilesWrite;
    request.confirmReplace = [](const std::vector<std::string> &existing) {
      std::string text =
          FilledText(WindowText(kReplaceText, TMissingText::IdMarker), std::to_string(existing.size()));
      for (std::size_t i = 0; i < existing.size() && i < kNamesShown; ++i)
        text += "\n" + existing[i];
      if (existing.size() > kNamesShown) text += "\n...";
      return platform::Prompt().MessageBox(text, "", platform::PromptButtons::YesNo,
                                           platform::PromptIcon::Question) == platform::PromptResult::Yes;
    };

    dlx::TPhotometricFilesResult result;
    {
      TWaitCursor hourglass;
      result = dlx::SavePhotometricFiles(request);
    }
    switch (result.status) {
    case dlx::TPhotometricFilesStatus::Cancelled:
      return;
    case dlx::TPhotometricFilesStatus::Saved:
      break;
    default:
      ShowFailure(FilledText(WindowText(kNotSavedText, TMissingText::IdMarker),
                             result.fileName.empty() ? *folder : result.fileName, FailureReason(result)));
      return;
    }

    // The unit is read when the command runs, while the window may still show the one it
    // started with: the message says which unit the IES files were written in.
    const std::string saved =
        FilledText(WindowText(kSavedText, TMissingText::IdMarker), std::to_string(result.files.size()),
                   *folder) +
        "; " + WindowText(request.feet ? kIesFeetText : kIesMetresText, TMissingText::IdMarker);
    core::LogLine("muSalvafileFotometrici: " + saved);
    graphics::ShowTimedStatusMessage(this, saved, [this](QTimer *timer) { StatusTimerElapsed(timer); });
    if (!result.skipped.empty()) {
      std::string text;
      for (const dlx::TSkippedIesFile &skipped : result.skipped) {
        const int reason = skipped.result == dlx::iesGammaRange ? kGammaRangeText : kPlaneRangeText;
        text += (text.empty() ? "" : "\n") +
                FilledText(WindowText(kIesSkippedText, TMissingText::IdMarker), skipped.fileName,
                           FilledText(WindowText(reason, TMissingText::IdMarker), skipped.reason));
      }
      core::LogLine("muSalvafileFotometrici: " + text);
      platform::Prompt().MessageBox(text, "", platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    }
  });
}

} // namespace fendrel::ui
