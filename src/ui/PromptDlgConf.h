// The configurator's information dialog: a fixed instruction text (text 204630) and the picture
// of a mounting variant, "MONTAGGIO\LMAX.jpg" in the program folder, or the picture kept with
// the dialog when that file is missing or unreadable. The entry point creates one as the last
// form; the attribute controls create a new one per showing, show it modally and free it.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace fendrel::ui {

// The picture's name relative to the program folder.
inline constexpr const char *kInformationPicture = "MONTAGGIO\\LMAX.jpg";

class TPromptDlgConf : public QDialog {
  Q_OBJECT
public:
  explicit TPromptDlgConf(QWidget *parent = nullptr);
  ~TPromptDlgConf() override;

  QLabel *PromptLabel() const { return Prompt1; }
  QLabel *Picture() const { return Icona; }
  // True when the picture came from the file.
  bool PictureLoaded() const { return pictureLoaded_; }

private:
  void FormCreate();

  QFrame *Bevel1 = nullptr;
  QLabel *Prompt1 = nullptr;
  QLabel *Icona = nullptr;
  QPushButton *OKBtn = nullptr;
  bool pictureLoaded_ = false;
};

// The dialog the entry point created (null before and after it).
TPromptDlgConf *PromptDlgConf();

} // namespace fendrel::ui
