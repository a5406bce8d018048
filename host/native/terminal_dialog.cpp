#include "host/native/terminal_dialog.h"

#include <array>
#include <cctype>
#include <string>
#include <unistd.h>

#include "conduit/action_dialog_model.h"
#include "platform/resources.h"

namespace zov::host {

namespace {

enum class Answer { kLine, kCancel };

// Shows `prompt` and reads one line of input without its line end,
// lowercased and trimmed; Cancel at end of input (which ends the prompt's
// line) or when the user types "c" or "cancel". Answers that do not come
// from a terminal are echoed, so that a transcript reads as a session.
Answer Ask(std::FILE* in, std::FILE* out, const std::string& prompt, std::string* line) {
    std::fprintf(out, "%s", prompt.c_str());
    std::fflush(out);
    std::string raw;
    int c;
    bool sawAny = false;
    while ((c = std::fgetc(in)) != EOF) {
        sawAny = true;
        if (c == '\n') break;
        raw += static_cast<char>(c);
    }
    if (!sawAny) {
        std::fprintf(out, "\n");
        return Answer::kCancel;
    }
    if (!isatty(fileno(in))) std::fprintf(out, "%s\n", raw.c_str());
    const size_t first = raw.find_first_not_of(" \t\r");
    const size_t last = raw.find_last_not_of(" \t\r");
    line->clear();
    if (first != std::string::npos) {
        for (size_t i = first; i <= last; ++i)
            *line += static_cast<char>(std::tolower(static_cast<unsigned char>(raw[i])));
    }
    return *line == "c" || *line == "cancel" ? Answer::kCancel : Answer::kLine;
}

void ShowDialog(std::FILE* out, const ActionDialogTexts& texts) {
    std::fprintf(out, "%s\n", texts.caption.c_str());
    if (texts.showsSettings) {
        std::fprintf(out, "%s\n", texts.settingsTitle.c_str());
        std::fprintf(out, "  %-24s%s\n", ZOV_TEXT_DEFAULT_LABEL, texts.defaultDescription.c_str());
        std::fprintf(out, "  %-24s%s\n", ZOV_TEXT_NEXT_LABEL, texts.nextDescription.c_str());
    }
    std::fprintf(out, "%s\n", texts.actionGroup.c_str());
    for (size_t row = 0; row < kActionRows.size(); ++row) {
        std::fprintf(out, "%s %zu. %s\n", static_cast<int>(row) == texts.selectedRow ? "*" : " ", row + 1,
                     WithoutAccessKeys(kActionRows[row].text).c_str());
    }
    std::fflush(out);
}

}  // namespace

int32_t TerminalDialog::RunActionDialog(int templateId, ConduitConfig* config) {
    if (!config || (templateId != ZOV_DLG_ACTION_WITH_SETTINGS && templateId != ZOV_DLG_ACTION_PLAIN))
        return -1;
    ActionDialogTexts texts = ActionDialogTextsFor(*resources_, *config);
    // The template without the current settings never shows them.
    if (templateId == ZOV_DLG_ACTION_PLAIN) texts.showsSettings = false;
    ShowDialog(out_, texts);

    std::string line;
    int row = texts.selectedRow;
    for (;;) {
        const std::string prompt = "Action 1-4 [" + std::to_string(row + 1) + "], or c to cancel: ";
        if (Ask(in_, out_, prompt, &line) == Answer::kCancel) return kDialogCancel;
        if (line.empty()) break;
        if (line.size() == 1 && line[0] >= '1' && line[0] <= '4') {
            row = line[0] - '1';
            break;
        }
    }

    const std::string setDefault = WithoutAccessKeys(ZOV_TEXT_SET_DEFAULT);
    bool asDefault = false;
    for (;;) {
        if (Ask(in_, out_, setDefault + "? y/n [n]: ", &line) == Answer::kCancel) return kDialogCancel;
        if (line.empty() || line == "n" || line == "no") break;
        if (line == "y" || line == "yes") {
            asDefault = true;
            break;
        }
    }

    for (;;) {
        if (Ask(in_, out_, "OK or Cancel? o/c [o]: ", &line) == Answer::kCancel) return kDialogCancel;
        if (line.empty() || line == "o" || line == "ok") break;
    }

    // As the dialog's radio buttons: only the chosen row is selected.
    std::array<bool, 4> selected{};
    selected[row] = true;
    ApplyOk(config, ChosenSyncType(selected), asDefault);
    return kDialogOk;
}

}  // namespace zov::host
