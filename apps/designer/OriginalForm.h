// The form file as the designer read it, so that what nobody edited is written back as it
// was read: each object's properties in the file's order and spelling (the designer's own
// writer would drop defaults the file states and add values the file leaves out), the objects
// of classes the designer does not have (placeholders stand for them), the properties it
// could not read, and the inherited and inline keywords.
#pragma once

#include <functional>
#include <map>
#include <set>

#include "vcl/core/Classes.h"
#include "vcl/engine/FormSyntax.h"

namespace designer {

using vcl::String;

class TOriginalForm {
 public:
  // Remembers a parsed file and returns the tree to read into the designer's classes: each
  // object of a class nobody registered becomes a placeholder (with the original's bounds),
  // and so does an inline object unless ReadsFrame says its frame can be read (the layer
  // reads it from the frame's file); inherited objects are read as plain ones. Whole, for
  // an inherited form whose ancestor was found: the whole form, which is read (File is then
  // the differences written back). The objects inside a frame have names of their own:
  // they are known by the frame's name and theirs ("billing.street").
  vcl::form::ObjectNode Prepare(const vcl::form::ObjectNode& File,
                                const vcl::form::ObjectNode* Whole = nullptr,
                                const std::function<bool(const vcl::form::ObjectNode&)>&
                                    ReadsFrame = {});
  // For the read (TFormReadOptions::OnPropertyError): a property that cannot be read is
  // passed over and kept.
  bool PropertyError(vcl::TComponent* Instance, vcl::TComponent* Root, const String& Property);
  // After the read: the placeholders learn what they stand for, and Written (the tree as the
  // designer writes the root now) becomes what counts as unedited.
  void Attach(vcl::TComponent* Root, const vcl::form::ObjectNode& Written);
  // Turns the tree the designer writes now into the file to save: objects whose written
  // properties are as they were after Attach get the file's properties back; edited ones get
  // the properties that could not be read; placeholders their whole object; children keep
  // the file's order.
  void Apply(vcl::TComponent* Root, vcl::form::ObjectNode& Written) const;

  // The properties passed over, as "Component.Property".
  std::vector<String> Skipped() const;

 private:
  using Node = vcl::form::ObjectNode;
  static String Key(const String& Name);
  void Index(const Node& Object, bool IsRoot);
  void ApplyTo(vcl::TComponent* Root, Node& Written, bool IsRoot, const String& Prefix) const;
  // The prefix of the names inside the object of that key: its own when it is a frame.
  String Inside(const String& Key, const String& Prefix) const {
    return FFrames.count(Key) ? Key + "." : Prefix;
  }
  static String PropertiesText(const Node& Object);

  Node FFile;
  // The file's objects by name (the root as ""), placeholders' objects included.
  std::map<String, const Node*> FObjects;
  std::map<String, int> FOrder;  // each object's place among its siblings in the file
  std::map<String, Node> FKept;  // the objects placeholders stand for, by their names
  std::map<String, std::set<String>> FSkipped;  // per object, the properties passed over
  std::map<String, String> FWritten;            // per object, its properties after Attach
  std::set<String> FFrames;                     // the inline frames read from their files
  int FUnnamed = 0;
};

}  // namespace designer
