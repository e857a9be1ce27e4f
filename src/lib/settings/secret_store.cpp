#include "settings/secret_store.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace calvenor::settings {
namespace {

struct GObjectUnref {
  void operator()(gpointer p) const noexcept {
    if (p) g_object_unref(p);
  }
};
template <class T>
using Ref = std::unique_ptr<T, GObjectUnref>;

struct ErrorFree {
  void operator()(GError* e) const noexcept {
    if (e) g_error_free(e);
  }
};
struct TableUnref {
  void operator()(GHashTable* t) const noexcept {
    if (t) g_hash_table_unref(t);
  }
};
struct ValueUnref {
  void operator()(SecretValue* v) const noexcept {
    if (v) secret_value_unref(v);
  }
};
struct ItemListFree {
  void operator()(GList* l) const noexcept { g_list_free_full(l, g_object_unref); }
};

const SecretSchema* schema() {
  static const SecretSchema s = {"com.Brannoch.calvenor2.Secret",
                                 SECRET_SCHEMA_NONE,
                                 {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

std::unique_ptr<GHashTable, TableUnref> attributes(const std::string& application, const std::string& name) {
  std::unique_ptr<GHashTable, TableUnref> t(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  g_hash_table_insert(t.get(), g_strdup("application"), g_strdup(application.c_str()));
  g_hash_table_insert(t.get(), g_strdup("name"), g_strdup(name.c_str()));
  return t;
}

// The unlocked default collection, or null.
Ref<SecretCollection> collection() {
  GError* raw = nullptr;
  Ref<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
  std::unique_ptr<GError, ErrorFree> err(raw);
  if (!service) return nullptr;
  raw = nullptr;
  Ref<SecretCollection> c(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                            SECRET_COLLECTION_NONE, nullptr, &raw));
  err.reset(raw);
  if (!c || secret_collection_get_locked(c.get())) return nullptr;
  return c;
}

std::unique_ptr<GList, ItemListFree> items(SecretCollection* c, const std::string& application,
                                           const std::string& name, bool with_secrets) {
  GError* raw = nullptr;
  auto attrs = attributes(application, name);
  auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | (with_secrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
  GList* found = secret_collection_search_sync(c, schema(), attrs.get(), flags, nullptr, &raw);
  std::unique_ptr<GError, ErrorFree> err(raw);
  return std::unique_ptr<GList, ItemListFree>(found);
}

}  // namespace

SecretStore::SecretStore(std::string application) : application_(std::move(application)) {}

std::optional<std::string> SecretStore::lookup(const std::string& name) const {
  auto c = collection();
  if (!c) return std::nullopt;
  auto found = items(c.get(), application_, name, true);
  for (GList* l = found.get(); l; l = l->next) {
    std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(SECRET_ITEM(l->data)));
    if (!value) continue;
    if (const gchar* text = secret_value_get_text(value.get())) return std::string(text);
  }
  return std::nullopt;
}

bool SecretStore::store(const std::string& name, const std::string& value) const {
  auto c = collection();
  if (!c) return false;
  auto attrs = attributes(application_, name);
  std::unique_ptr<SecretValue, ValueUnref> secret(secret_value_new(value.c_str(), gssize(value.size()), "text/plain"));
  std::string label = "Calvenor 2: " + name;
  GError* raw = nullptr;
  Ref<SecretItem> item(secret_item_create_sync(c.get(), schema(), attrs.get(), label.c_str(), secret.get(),
                                               SECRET_ITEM_CREATE_REPLACE, nullptr, &raw));
  std::unique_ptr<GError, ErrorFree> err(raw);
  return item != nullptr;
}

bool SecretStore::remove(const std::string& name) const {
  auto c = collection();
  if (!c) return false;
  bool ok = true;
  auto found = items(c.get(), application_, name, false);
  for (GList* l = found.get(); l; l = l->next) {
    GError* raw = nullptr;
    if (!secret_item_delete_sync(SECRET_ITEM(l->data), nullptr, &raw)) ok = false;
    std::unique_ptr<GError, ErrorFree> err(raw);
  }
  return ok;
}

}  // namespace calvenor::settings
