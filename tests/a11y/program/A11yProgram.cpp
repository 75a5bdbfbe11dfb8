// ombrix-a11y-program: a form with the three components, a data control and the navigator's
// confirmation dialog, published on the accessibility bus for a client in another process
// (tests/a11y/*.py) to read and drive.
//
//   ombrix-a11y-program DATABASE [LABELS]
//
// Runs on the headless backend and serves the bus from its idle waits (the modal loop's
// too); with OMBRIX_BACKEND=sdl in a real window, where the backend's waits serve the bus
// and the commands (keys are then not available). Prints "ready" once the form is shown and published, then reads commands from
// stdin, one per line, and answers each with "ok" once the queue is empty:
//   key NAME        a key press (Tab, Down, Up, Return, Escape, Space, Left, Right)
//   type TEXT       typed characters
//   sync            nothing: "ok" tells that everything before it has run
//   record          prints the data set's current record ("record N CODE")
//   quit            ends the program
// With LABELS the form holds that many labels instead (for the benchmark).
#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/a11y/AtspiBridge.h"
#include "vcl/backend/Backend.h"
#include "vcl/core/SysUtils.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;
using namespace ombrix;

void MakeCities(const std::string& file) {
  auto conn = db::SQLiteDatabase::Open(file);
  conn->Exec(
      "DROP TABLE IF EXISTS cities;"
      "CREATE TABLE cities(id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
      "INSERT INTO cities VALUES (1, 'Aachen'), (2, 'Bern'), (3, 'Caf\xc3\xa9 Town'), (4, 'Dover')");
}

struct Sample {
  TForm* Form = nullptr;
  TSQLiteTable* Table = nullptr;
  TEdit* Record = nullptr;
};

Sample MakeForm(const std::string& dbFile) {
  Sample s;
  auto* form = new TForm(Application);
  form->SetName("SampleForm");
  form->SetCaption("Orders \xe9t\xe9");  // "Orders été" in the code page (1252)
  form->SetBounds(100, 100, 480, 320);

  auto* dayLabel = new TLabel(form);
  dayLabel->SetName("DayLabel");
  dayLabel->SetParent(form);
  dayLabel->SetCaption("&Day:");
  dayLabel->SetBounds(8, 12, 60, 16);
  auto* day = new TQomboBox(form);
  day->SetName("Day");
  day->SetParent(form);
  day->SetBounds(80, 8, 160, 21);
  for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
    day->Items()->Add(d);
  day->SetText("");
  day->SetHint("The day of delivery");
  dayLabel->SetFocusControl(day);

  auto* cityLabel = new TLabel(form);
  cityLabel->SetName("CityLabel");
  cityLabel->SetParent(form);
  cityLabel->SetCaption("&City:");
  cityLabel->SetBounds(8, 42, 60, 16);
  auto* city = new TNQolumnComboBox(form);
  city->SetName("City");
  city->SetParent(form);
  city->SetBounds(80, 38, 160, 21);
  city->GetItems()->Add("Warszawa\tPolska\t1 790 658");
  city->GetItems()->Add("Krak\xf3w\tPolska\t779 115");
  city->GetItems()->Add("Wien\t\xd6sterreich\t1 897 491");
  city->SetText("");
  cityLabel->SetFocusControl(city);

  auto* recordLabel = new TLabel(form);
  recordLabel->SetName("RecordLabel");
  recordLabel->SetParent(form);
  recordLabel->SetCaption("Name:");
  recordLabel->SetBounds(8, 72, 60, 16);
  s.Record = new TEdit(form);
  s.Record->SetName("RecordName");
  s.Record->SetParent(form);
  s.Record->SetBounds(80, 68, 160, 21);
  s.Record->SetReadOnly(true);
  recordLabel->SetFocusControl(s.Record);

  auto* confirm = new TCheckBox(form);
  confirm->SetName("Confirm");
  confirm->SetParent(form);
  confirm->SetCaption("Ask before &deleting");
  confirm->SetBounds(8, 100, 200, 17);
  confirm->SetChecked(true);
  confirm->SetTabOrder(0);  // the form starts there; Tab goes to the day

  s.Table = new TSQLiteTable(form);
  s.Table->SetName("Cities");
  s.Table->SetDatabaseName(dbFile);
  s.Table->SetTableName("cities");
  s.Table->Open();
  auto* nav = new TQNavigator(form);
  nav->SetName("Navigator");
  nav->SetParent(form);
  nav->SetBounds(8, 130, 240, 25);
  nav->SetDataSet(s.Table);
  nav->Hints()->SetText("First one\nPrior one\nNext one\nLast one");
  confirm->OnClick = TNotifyEvent::FromFunction(
      [nav, confirm](TObject*) { nav->ConfirmDelete = confirm->Checked(); });

  // The data control: the edit shows the current record's name.
  TEdit* record = s.Record;
  TSQLiteTable* table = s.Table;
  auto show = [record, table](TDataSet*) {
    record->SetText(table->IsEmpty() ? String() : table->FieldByName("name")->AsString());
  };
  s.Table->AfterScroll = TDataSetNotifyEvent::FromFunction(show);
  s.Table->AfterDelete = TDataSetNotifyEvent::FromFunction(show);
  show(s.Table);
  s.Form = form;
  return s;
}

TForm* MakeLabelsForm(int labels) {
  auto* form = new TForm(Application);
  form->SetName("LabelsForm");
  form->SetCaption("Labels");
  form->SetBounds(0, 0, 800, 600);
  for (int i = 0; i < labels; ++i) {
    auto* l = new TLabel(form);
    l->SetParent(form);
    l->SetCaption("Label " + std::to_string(i));
    l->SetBounds(4 + (i % 8) * 96, 4 + (i / 8) * 18, 90, 16);
  }
  return form;
}

const std::map<std::string, Word> kKeys = {
    {"Tab", VK_TAB},     {"Down", VK_DOWN},     {"Up", VK_UP},       {"Return", VK_RETURN},
    {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}, {"Left", VK_LEFT},   {"Right", VK_RIGHT},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: ombrix-a11y-program DATABASE [LABELS]\n";
    return 2;
  }
  try {
    // OMBRIX_BACKEND=sdl shows the form in a real window; the keys of the commands need the
    // headless backend's test driver.
    const char* chosen = std::getenv("OMBRIX_BACKEND");
    const bool real = chosen && std::string(chosen) == "sdl";
    std::unique_ptr<backend::TestDriver> drv;
    if (!real) {
      drv = std::make_unique<backend::TestDriver>();
      drv->SetResetOnExit(false);
    }
    Application->SetTitle("ombrix-a11y-program");
    Sample sample;
    TForm* form = nullptr;
    if (argc > 2) {
      form = MakeLabelsForm(std::stoi(argv[2]));
    } else {
      MakeCities(argv[1]);
      sample = MakeForm(argv[1]);
      form = sample.Form;
    }
    a11y::AtspiBridge* bridge = a11y::StartAccessibility();
    if (!bridge || !bridge->Connected() || !bridge->WaitUntilEmbedded()) {
      std::cerr << "ombrix-a11y-program: not connected to the accessibility bus\n";
      return 1;
    }
    form->Show();
    Application->ProcessMessages();
    std::cout << "ready" << std::endl;

    std::string pending;
    bool done = false;
    std::function<void(const std::string&)> runCommand;
    // Reads what stdin has and runs the whole commands; false at its end.
    auto readCommands = [&]() -> bool {
      char buffer[512];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        done = true;
        Application->Terminate();
        return false;
      }
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        // From the queue: after what the bus's requests queued before it (an action).
        PostAccessibleCall([&, line] { runCommand(line); });
      }
      return !done;
    };
    auto runCommandImpl = [&](const std::string& line) {
      {
        const std::string verb = line.substr(0, line.find(' '));
        const std::string arg = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
        if (verb == "key" && drv && kKeys.count(arg)) {
          drv->KeyPress(kKeys.at(arg));
        } else if (verb == "type" && drv) {
          drv->TypeText(arg);
        } else if (verb == "record" && sample.Table) {
          std::cout << "record " << sample.Table->RecNo() << " "
                    << AnsiToUtf8(sample.Table->FieldByName("name")->AsString()) << "\n";
        } else if (verb == "quit") {
          done = true;
          Application->Terminate();
        } else if (verb != "sync") {
          std::cout << "error unknown command: " << line << "\n";
        }
        bridge->Process();
        std::cout << "ok" << std::endl;
      }
    };
    runCommand = runCommandImpl;

    if (real) {
      // The backend waits; stdin is one more of its wait sources, as the bus is.
      backend::WaitSource commands;
      commands.Prepare = [](std::vector<backend::WaitFd>& fds, uint64_t&) {
        fds.push_back({STDIN_FILENO, POLLIN});
      };
      commands.Dispatch = [&] {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (!done && poll(&p, 1, 0) == 1) readCommands();
      };
      backend::Current().AddWaitSource(std::move(commands));
    } else {
      // The headless backend never waits: every idle moment, the modal loop's included,
      // serves the bus and the commands here.
      Application->SetHeadlessIdleHook([&]() -> bool {
        if (done) return false;
        bridge->Process();
        std::vector<a11y::WaitSource> sources;
        bridge->GetWaitSources(sources);
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (const auto& s : sources) fds.push_back({s.Fd, s.Events, 0});
        poll(fds.data(), fds.size(), a11y::AtspiBridge::WaitTimeoutMs(sources, 1000));
        bridge->Process();
        if (fds[0].revents & (POLLIN | POLLHUP)) readCommands();
        return !done;
      });
    }
    Application->Run();
    a11y::StopAccessibility();
    Application->Reset();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "ombrix-a11y-program: " << e.what() << "\n";
    return 1;
  }
}
