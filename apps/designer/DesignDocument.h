// A form or data module being designed: its root, the form file it came from, and the
// event handler names that its (absent) class code would hold.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "apps/designer/OriginalForm.h"
#include "vcl/core/Classes.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/window/Forms.h"

namespace designer {

using vcl::String;
using vcl::TComponent;

enum class TRootKind { Form, DataModule };

class TDesignDocument;

// The designer of one document: the root designer's lookups across the open documents, plus
// event handlers kept by name (the designer has no code to bind them to).
class TDocumentDesigner : public vcl::TRootDesigner {
 public:
  TDocumentDesigner(TDesignDocument& Document, TComponent* Root);

  String GetMethodName(vcl::TPersistent* Instance, const vcl::TPropInfo* Prop) override;
  void SetMethodName(vcl::TPersistent* Instance, const vcl::TPropInfo* Prop,
                     const String& MethodName) override;
  void GetMethodNames(const vcl::TTypeInfo* MethodType, vcl::TGetStrProc Proc) override;
  // The component comes from the ancestor form or a frame's file (TDesignDocument::IsInherited).
  bool IsInherited(const TComponent* Component) const;

 private:
  TDesignDocument& FDocument;
};

class TDesignDocument {
 public:
  ~TDesignDocument();  // deletes the root
  TDesignDocument(const TDesignDocument&) = delete;
  TDesignDocument& operator=(const TDesignDocument&) = delete;

  // A new, empty root of that kind and name (its class is T<Name>), owned by the
  // application.
  static std::unique_ptr<TDesignDocument> New(TRootKind Kind, const String& Name);
  // Reads a form file. The root's own class is not known to the designer: a form is
  // designed as a TForm and a data module as a TDataModule, and the file's class name is
  // written back when saving. Raises EReadError (or the syntax error) for bad input, and
  // leaves nothing behind.
  static std::unique_ptr<TDesignDocument> Open(const String& Path);
  static std::unique_ptr<TDesignDocument> FromText(const String& Text, const String& FileName = {});

  TComponent* Root() const { return FRoot; }
  vcl::TCustomForm* Form() const { return dynamic_cast<vcl::TCustomForm*>(FRoot); }
  TRootKind Kind() const { return FKind; }
  const String& FileName() const { return FFileName; }
  // The class name written to the form file ("TOrderForm").
  const String& RootClassName() const { return FRootClassName; }
  TDocumentDesigner& Designer() { return *FDesigner; }

  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Undo and redo of every change (Changed): the document goes back to its text before
  // the change. False when there is nothing to undo or redo. Components are read anew,
  // so pointers to the old ones are gone (their removal notices go out).
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !FUndo.empty(); }
  // Takes the document as it is now as the state the next change is undone to (after a
  // change from outside the designer's commands, such as the design window shown or moved).
  void Rebase();
  bool CanRedo() const { return !FRedo.empty(); }
  static constexpr size_t kUndoLimit = 100;
  // Called before Undo or Redo delete the components (whatever refers to them lets go).
  std::function<void()> OnBeforeRestore;

  // The form-file text of these components (each with what it holds), one object after
  // the other: what the clipboard carries.
  String ComponentsText(const std::vector<TComponent*>& Components) const;
  // Adds the objects of such a text to the root (controls on the form itself), renaming
  // those whose name is taken and moving those copies 8 pixels right and down; returns
  // the new components. Raises EReadError for bad text and EComponentError for a control
  // on a data module or a class no palette offers; nothing is added then.
  std::vector<TComponent*> Paste(const String& Text);

  // The form file text; Save writes it and clears Modified. What nobody edited is written
  // as the file had it (TOriginalForm).
  String Text() const;
  // The file as read, the objects kept for placeholders and the properties passed over.
  const TOriginalForm& Original() const { return FOriginal; }
  void Save(const String& Path);

  // Event handler names, per component and event (for the method editor and the file).
  String HandlerName(TComponent* Component, const String& Event) const;
  void SetHandlerName(TComponent* Component, const vcl::TPropInfo* Event, const String& Handler);
  // The handler names of events of that type, in first-use order.
  std::vector<String> HandlerNames(const vcl::TTypeInfo* MethodType) const;
  // Forgets the handlers of a component about to be deleted.
  void ForgetComponent(TComponent* Component);

  // A component reference the file named but nothing open resolves (a data set on a data
  // module that is not open): kept as read, shown by the inspector and written back as
  // long as the property stays unset and nobody sets it. Empty when there is none.
  String UnresolvedReference(TComponent* Component, const String& Property) const;
  // The property was set by hand: what the file said no longer counts.
  void PropertySet(TComponent* Component, const String& Property);

  // Inherited forms and frames. An inherited form is designed over its ancestor's form file
  // (the ancestor's class is the one a package registered the form's class under, else the
  // one the form's Pascal unit, the file's name with .pas, declares it of; its file is found
  // as the layer finds it, next to the form or registered), an inline frame over the frame's
  // own file: their objects show and may be moved and changed, the changes are saved as
  // differences. Such an inherited object cannot be deleted or renamed. True for the objects
  // of the ancestor and those a frame owns; false for the root and the document's own.
  bool IsInherited(const TComponent* Component) const;
  // The class an inherited component comes from: the ancestor's or the frame's.
  String InheritedFrom(const TComponent* Component) const;
  // The ancestor's class and file, when the form is designed over it ("" otherwise).
  String AncestorClassName() const { return FAncestor ? FAncestor->ClassName : String(); }
  String AncestorFileName() const { return FAncestor ? FAncestor->FileName : String(); }
  // Why an inherited form is designed as its file states it, without its ancestor's
  // objects (the ancestor or its file not found, classes the designer does not have).
  const String& AncestorProblem() const { return FAncestorProblem; }
  // For each inline frame that stands as a placeholder (its file not found, or it holds
  // classes the designer does not have): why, naming the file; by the frame's name.
  const std::map<String, String>& FrameProblems() const { return FFrameProblems; }

  // The root's Visible as the file has it: the design window is shown whatever it says.
  bool RootVisible() const { return FRootVisible; }

  // Called whenever the document changes (a property, a component added or moved ...).
  std::function<void()> OnChanged;
  void Changed();

 private:
  TDesignDocument() = default;
  struct THandler {
    String Event;  // as the class publishes it
    const vcl::TTypeInfo* Type = nullptr;
    String Handler;
  };
  struct TUnresolved {
    String Property;
    vcl::form::Value Value;
    String After;                              // the property the file had before it
    std::vector<vcl::form::Property> Entries;  // the component's own entries (DataSetName)
  };
  class TWatcher;
  struct TAncestor {
    String ClassName;
    String FileName;
    vcl::form::ObjectNode Tree;     // the ancestor's whole form
    vcl::form::ObjectNode Written;  // as the designer reads and writes it
    std::set<String> Names;         // its objects' names, lower case
  };
  void FindAncestor(const vcl::form::ObjectNode& File);
  // The inline object's frame file is found and holds only classes the designer has.
  bool ReadsFrame(const vcl::form::ObjectNode& Inline) const;
  // The component a handler's path names ("Billing.Street": inside the frame Billing).
  TComponent* FindByPath(const String& Path) const;
  // The whole form as the designer writes it, handlers and kept references included.
  vcl::form::ObjectNode WholeTree() const;

  void Attach(TComponent* Root, TRootKind Kind);
  void ReadNode(vcl::form::ObjectNode Node);
  void Restore(const String& Text);
  void KeepUnresolved(const vcl::form::ObjectNode& Node);
  void PutBack(vcl::form::ObjectNode& Node, TComponent* Component) const;
  // The tree the designer's writer gives now, before the file's own text is put back.
  vcl::form::ObjectNode WrittenTree() const;

  TComponent* FRoot = nullptr;
  TRootKind FKind = TRootKind::Form;
  String FFileName;
  String FRootClassName;
  std::unique_ptr<TDocumentDesigner> FDesigner;
  std::map<TComponent*, std::vector<THandler>> FHandlers;
  std::map<TComponent*, std::vector<TUnresolved>> FUnresolved;
  bool FRootVisible = false;
  std::vector<String> FUndo, FRedo;
  String FLastText;   // the text after the last change
  String FSavedText;  // the text last saved or read
  bool FRestoring = false;
  TOriginalForm FOriginal;
  TWatcher* FWatcher = nullptr;  // drops handlers of components deleted from outside
  std::optional<TAncestor> FAncestor;
  bool FAncestorLooked = false;
  String FAncestorProblem;
  std::map<String, String> FFrameProblems;
  bool FModified = false;
};

// The open documents, for lookups across roots.
class TDocumentList {
 public:
  static TDocumentList& Get();
  void Add(TDesignDocument* Document);
  void Remove(TDesignDocument* Document);
  const std::vector<TDesignDocument*>& Documents() const { return FDocuments; }
  std::vector<TComponent*> Roots() const;
  TDesignDocument* FindByRoot(const TComponent* Root) const;
  // A root name not taken by any component of the application ("Form1", "Form2" ...).
  String UniqueRootName(const String& Base) const;

 private:
  std::vector<TDesignDocument*> FDocuments;
};

// A component name unused on Root: the class name without its T and a number.
String UniqueComponentName(TComponent* Root, vcl::TClass Class);

}  // namespace designer
