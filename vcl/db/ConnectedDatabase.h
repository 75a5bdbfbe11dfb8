// The part the database components share: the connection they hold and the database they name.
#pragma once

#include <memory>

#include "vcl/db/Database.h"

namespace vcl {

// A database component holding one connection of class C, connected while it holds one.
template <class C>
class TConnectedDatabase : public TCustomDatabase {
 public:
  explicit TConnectedDatabase(TComponent* AOwner) : TCustomDatabase(AOwner) {}

  const String& DatabaseName() const { return FDatabaseName; }

  // The connection, connecting first when needed.
  std::shared_ptr<C> Connection() {
    SetConnected(true);
    return FConnection;
  }

 protected:
  bool IsConnected() const override { return FConnection != nullptr; }

  std::shared_ptr<C> FConnection;
  String FDatabaseName;
};

}  // namespace vcl
