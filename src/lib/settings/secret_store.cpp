/*
 * Reads, writes and deletes text secrets through libsecret's synchronous calls, which block the
 * calling thread until the service answers. Each operation fetches the default collection afresh,
 * then addresses items by two attributes, the application and the secret's name. Nothing but the
 * application name is kept between calls. Failures of the library come back as strings in
 * std::expected, not as exceptions.
 */
#include "settings/secret_store.hpp"

#include <libsecret/secret.h>

#include "framework/handle.hpp"

namespace calvenor::settings {
namespace {

using secret_value_ptr = fw::handle<SecretValue, secret_value_unref>;

// The entry with a null name ends the attribute list. Searching and creating must use this same
// schema, because with SECRET_SCHEMA_NONE its name is part of what is matched.
const SecretSchema* schema() {
  static const SecretSchema s = {"com.Brannoch.calvenor2.Secret",
                                 SECRET_SCHEMA_NONE,
                                 {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// The table frees both keys and values with g_free, so even the literal keys have to be
// duplicated.
fw::ghash_ptr attributes(const std::string& application, const std::string& name) {
  fw::ghash_ptr t(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  g_hash_table_insert(t.get(), g_strdup("application"), g_strdup(application.c_str()));
  g_hash_table_insert(t.get(), g_strdup("name"), g_strdup(name.c_str()));
  return t;
}

// `otherwise` is the text for a call that failed without setting a GError.
std::unexpected<std::string> failure(const fw::error_slot& err, const char* otherwise) {
  return std::unexpected(std::string(err ? err.message() : otherwise));
}

// The unlocked default collection.
std::expected<fw::gobject_ptr<SecretCollection>, std::string> collection() {
  fw::error_slot err;
  auto service = fw::adopt(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, err.out()));
  if (!service) return failure(err, "no Secret Service");
  fw::error_slot alias_err;
  auto c = fw::adopt(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                      SECRET_COLLECTION_NONE, nullptr, alias_err.out()));
  // The lookup can give null without an error when no collection has the default alias; the
  // fallback text covers that case.
  if (!c) return failure(alias_err, "no default collection");
  // Checked before any item is touched, since unlocking would need a prompt.
  if (secret_collection_get_locked(c.get())) return std::unexpected(std::string("the default collection is locked"));
  return c;
}

std::expected<fw::gobject_list_ptr, std::string> items(SecretCollection* c, const std::string& application,
                                                       const std::string& name, bool with_secrets) {
  fw::error_slot err;
  auto attrs = attributes(application, name);
  // SECRET_SEARCH_ALL asks for every match, where the default is at most one. Secrets are loaded
  // only for lookup; remove needs just the items.
  auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | (with_secrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
  fw::gobject_list_ptr found(secret_collection_search_sync(c, schema(), attrs.get(), flags, nullptr, err.out()));
  // An empty GList is a null pointer, so only the error slot can tell "nothing found" from a
  // failed search.
  if (err) return failure(err, "");
  return found;
}

}  // namespace

SecretStore::SecretStore(std::string application) : application_(std::move(application)) {}

std::expected<std::optional<std::string>, std::string> SecretStore::lookup(const std::string& name) const {
  auto c = collection();
  if (!c) return std::unexpected(std::move(c.error()));
  auto found = items(c->get(), application_, name, true);
  if (!found) return std::unexpected(std::move(found.error()));
  // The first item with a text value wins. Items whose secret is not loaded or is not text are
  // passed over, and if no item is left the answer is nullopt, not an error.
  for (GList* l = found->get(); l; l = l->next) {
    secret_value_ptr value(secret_item_get_secret(SECRET_ITEM(l->data)));
    if (!value) continue;
    if (const gchar* text = secret_value_get_text(value.get())) return std::string(text);
  }
  return std::nullopt;
}

std::expected<void, std::string> SecretStore::store(const std::string& name, const std::string& value) const {
  auto c = collection();
  if (!c) return std::unexpected(std::move(c.error()));
  auto attrs = attributes(application_, name);
  // The content type matters to lookup: secret_value_get_text gives null for a value that is not
  // "text/plain".
  secret_value_ptr secret(secret_value_new(value.c_str(), gssize(value.size()), "text/plain"));
  std::string label = "Calvenor 2: " + name;
  fw::error_slot err;
  // REPLACE overwrites an item with the same attributes, so storing a name twice does not add a
  // second item.
  auto item = fw::adopt(secret_item_create_sync(c->get(), schema(), attrs.get(), label.c_str(), secret.get(),
                                                SECRET_ITEM_CREATE_REPLACE, nullptr, err.out()));
  if (!item) return failure(err, "the secret was not stored");
  return {};
}

std::expected<void, std::string> SecretStore::remove(const std::string& name) const {
  auto c = collection();
  if (!c) return std::unexpected(std::move(c.error()));
  auto found = items(c->get(), application_, name, false);
  if (!found) return std::unexpected(std::move(found.error()));
  // Every item is tried; the first failure is the answer.
  std::expected<void, std::string> result;
  // The delete stands before `&& result`, so it runs for each item even after a failure; the test
  // only keeps a later error from replacing the first. With no matching item the loop is skipped
  // and the removal counts as a success.
  for (GList* l = found->get(); l; l = l->next) {
    fw::error_slot err;
    if (!secret_item_delete_sync(SECRET_ITEM(l->data), nullptr, err.out()) && result)
      result = failure(err, "the secret was not removed");
  }
  return result;
}

}  // namespace calvenor::settings
