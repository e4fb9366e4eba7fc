/*
 * Implements the engine's entry points on top of detail::Connection: opening, creating and
 * compacting files, the Transaction and MemoryWrites scopes, and the Database handle. Both open
 * paths acquire a Connection, check the connect string's password against the stored hash, and
 * wrap the connection in a Database named by the resolved path. A Database keeps its Connection
 * until Close. Close closes its tracked recordsets, drops its subscriptions and flushes before it
 * releases the connection. After that, every call that goes through connection() raises 3420.
 * Compaction holds the source exclusively, writes a VACUUM INTO copy beside the target and lets
 * files::Replacement move it into place.
 */
#include "database.h"

#include "connection.h"
#include "daoerror.h"
#include "files.h"
#include "jetsql.h"

#include <QDir>
#include <QFileInfo>

namespace dao {

using detail::Connection;

// Transaction state lives in the static Connection layer rather than in one connection, which is
// how a single Transaction spans every open file.
Transaction::Transaction() { Connection::transactionBegin(); }

Transaction::~Transaction() {
  // Reached without Commit on a return or an exception. After Commit, ended_ keeps the destructor
  // from ending the transaction a second time.
  if (!ended_) Connection::transactionRollback();
}

void Transaction::Commit() {
  // A second Commit raises 3034 instead of committing again.
  if (ended_) raise(3034);
  // Ended whatever the commit gives: a failed one has rolled it back.
  ended_ = true;
  Connection::transactionCommit();
}

QString DBEngine::ResolvePath(const QString& path) { return detail::resolveFileName(path); }

namespace {

// The last step of both open paths. A stored password must equal the hash of the connect string's
// pwd, or 3031 is raised; a file with no stored password accepts any connect string. The coercion
// sync runs only for read-write opens. The Database is named by the resolved path, not by path as
// given.
std::shared_ptr<Database> opened(std::shared_ptr<Connection> conn, const QString& path, bool readOnly,
                                 const QString& connect) {
  const QString stored = conn->password();
  if (!stored.isEmpty() && stored != detail::hashPassword(detail::passwordFromConnect(connect))) raise(3031);
  if (!readOnly) conn->syncCoercionAtOpen();
  return std::make_shared<Database>(std::move(conn), detail::resolveFileName(path), readOnly);
}

}  // namespace

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                 const QString& connect) {
  return opened(Connection::acquire(path, exclusive), path, readOnly, connect);
}

std::shared_ptr<Database> DBEngine::OpenInMemory(const QString& path, const QString& content, bool exclusive,
                                                 const QString& connect) {
  // content is checked before anything is acquired, so a missing content file raises 3024 with its
  // native spelling. readOnly is passed as false: refusing writes to the in-memory copy is left to
  // the connection.
  if (!QFileInfo(files::resolved(content)).isFile()) raise(3024, QDir::toNativeSeparators(content));
  return opened(Connection::acquire(path, exclusive, content), path, false, connect);
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& path, const QString& connect) {
  auto conn = Connection::create(path);
  const QString pwd = detail::passwordFromConnect(connect);
  // A password is set only when the connect string carries one, and commit stores it before the
  // handle exists. The name comes from conn->path() rather than from resolveFileName.
  if (!pwd.isEmpty()) conn->setPassword(pwd);
  conn->commit();
  return std::make_shared<Database>(conn, conn->path(), false);
}

namespace {

// src held exclusively, checked against the connect string's password.
std::shared_ptr<Connection> holdForCompaction(const QString& src, const QString& connect) {
  // Checked before acquire: within this process a second open shares the first connection, so an
  // exclusive acquire alone would not report it.
  if (Connection::isOpenInProcess(src)) raise(3356, src);
  auto conn = Connection::acquire(src, true);
  const QString stored = conn->password();
  if (!stored.isEmpty() && stored != detail::hashPassword(detail::passwordFromConnect(connect))) raise(3031);
  return conn;
}

// The compacted copy of conn's file in the new file `out`, flushed. VACUUM INTO wants a file that
// does not exist.
void compactInto(Connection& conn, const QString& out) {
  QFile::remove(out);
  auto st = conn.prepare(QStringLiteral("VACUUM INTO ?1"));
  const QByteArray target = QFile::encodeName(out);
  // The path is bound in the local file-name encoding. SQLITE_TRANSIENT makes SQLite keep its own
  // copy of the bytes.
  sqlite3_bind_text(st.get(), 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st.get());
  if (rc != SQLITE_DONE) {
    // A failed vacuum can leave a partial file, so it is removed before conn.fail(rc) reports the
    // code.
    QFile::remove(out);
    conn.fail(rc);
  }
}

// The compacted copy of conn's file, made beside target, in target's place (files.h).
void compactOver(Connection& conn, const QString& target, const QString& backup = {}) {
  // If compactInto throws, commit is not reached and nothing takes target's place. commit(backup)
  // keeps the old file under backup when a name is given; the default is empty.
  files::Replacement compacted(target, files::Work::Compaction);
  compactInto(conn, compacted.temporary());
  compacted.commit(backup);
}

}  // namespace

void DBEngine::CompactDatabase(const QString& src, const QString& dst, const QString& connect) {
  // Checked ahead of the destination checks, so an open src reports 3356 first. dst's folder must
  // exist (3044) and dst itself must not (3204).
  if (Connection::isOpenInProcess(src)) raise(3356, src);
  const QFileInfo out(files::resolved(dst));
  if (!QFileInfo(out.path()).isDir()) raise(3044, QDir::toNativeSeparators(out.path()));
  if (out.exists()) raise(3204);
  // The temporary exclusive Connection lives until this statement ends, so src stays held through
  // the whole compaction.
  compactOver(*holdForCompaction(src, connect), out.filePath());
}

void DBEngine::CompactInPlace(const QString& path, const QString& backup, const QString& connect) {
  auto conn = holdForCompaction(path, connect);
  // It would replace a file that may not be written.
  if (conn->access() != FileAccess::Writable) raise(3027);
  // Held exclusively: no other program is at work on the file, so whatever lies beside it is stale.
  files::removeLeftovers(conn->path());
  compactOver(*conn, conn->path(), backup);
}

void DBEngine::EndAction() { Connection::flushAll(); }

void DBEngine::OnCommitFailure(std::function<void(const QString&, const vb::Error&)> fn) {
  Connection::setFailureReport(std::move(fn));
}

MemoryWrites::MemoryWrites() { Connection::allowMemoryWrites(true); }
MemoryWrites::~MemoryWrites() { Connection::allowMemoryWrites(false); }

std::optional<WriteRefusal> MemoryWrites::Run(const std::function<void()>& work) const {
  // runHeld gives a pair of file and error, which is turned into a WriteRefusal; the result is
  // nullopt when nothing was refused.
  auto refusal = Connection::runHeld(work);
  if (!refusal) return std::nullopt;
  return WriteRefusal{refusal->first, refusal->second};
}

Database::Database(std::shared_ptr<detail::Connection> conn, const QString& name, bool readOnly)
    : conn_(std::move(conn)), name_(name), readOnly_(readOnly) {}

Database::~Database() { Close(); }

// Returns false once closed instead of raising, unlike Access().
bool Database::Exclusive() const { return conn_ && conn_->exclusive(); }

FileAccess Database::Access() const { return connection().access(); }

detail::Connection& Database::connection() const {
  if (!conn_) raise(3420);
  return *conn_;
}

void Database::checkWritable() const {
  // connection() runs first, so a closed Database raises 3420 before the read-only 3027.
  connection();
  if (readOnly_) raise(3027);
}

void Database::track(const std::shared_ptr<Recordset>& rs) {
  // Expired entries are pruned on every track, so the list grows only with live recordsets.
  std::erase_if(recordsets_, [](const std::weak_ptr<Recordset>& w) { return w.expired(); });
  recordsets_.push_back(rs);
}

void Database::Close() {
  // Makes Close idempotent; the destructor relies on this when Close already ran.
  if (!conn_) return;
  // Recordsets are closed while the connection still exists. Then the subscriptions are dropped,
  // pending writes are flushed, and only then is the connection released.
  for (auto& w : recordsets_)
    if (auto rs = w.lock()) rs->Close();
  recordsets_.clear();
  for (int id : subscriptions_) conn_->unsubscribe(id);
  subscriptions_.clear();
  conn_->flush();
  conn_.reset();
}

void Database::Flush() {
  if (conn_) conn_->commit();
}

int Database::Subscribe(std::function<void(const QString&)> fn) {
  const int id = connection().subscribe(std::move(fn));
  subscriptions_.push_back(id);
  return id;
}

void Database::Unsubscribe(int id) {
  // Also works after Close; then only the local record is removed.
  if (conn_) conn_->unsubscribe(id);
  std::erase(subscriptions_, id);
}

// options are ignored. Checks run in this order: closed (3420), translation errors, SELECT (3065),
// parameters (3061 naming the first), read-only (3027). A prepare failure becomes 3075 with the
// original text. affected_ takes runWrite's count.
void Database::Execute(const QString& jetSql, int) {
  auto& c = connection();
  const auto tr = jetsql::translate(jetSql);
  if (tr.shape.isSelect) raise(3065);
  if (!tr.params.empty()) raise(3061, tr.params.front().name);
  checkWritable();
  auto st = c.prepare(tr.sql, 3075, jetSql);
  affected_ = c.runWrite(st.get(), jetSql);
}

TableDefList& Database::TableDefs() {
  connection();
  // Set on every access, because weak_from_this is empty while the constructor runs. It also needs
  // the Database to be owned by a shared_ptr.
  tableDefs_.db_ = weak_from_this();
  tableDefs_.ensureFresh();
  return tableDefs_;
}

QueryDefList& Database::QueryDefs() {
  connection();
  queryDefs_.db_ = weak_from_this();
  queryDefs_.ensureLoaded();
  return queryDefs_;
}

RelationList& Database::Relations() {
  connection();
  relations_.db_ = weak_from_this();
  relations_.load();
  return relations_;
}

std::shared_ptr<TableDef> Database::CreateTableDef(const QString& name) {
  connection();
  return std::make_shared<TableDef>(name);
}

std::shared_ptr<QueryDef> Database::CreateQueryDef(const QString& name, const QString& jetSql) {
  auto q = std::make_shared<QueryDef>(shared_from_this(), name, jetSql);
  // shared_from_this requires shared_ptr ownership. An unnamed query is never appended, so it is
  // neither listed nor stored. A named one goes through Append, which raises 3012 when the name is
  // taken.
  if (!name.isEmpty()) QueryDefs().Append(q);
  return q;
}

std::shared_ptr<Relation> Database::CreateRelation(const QString& name, const QString& table,
                                                   const QString& foreignTable) {
  connection();
  return std::make_shared<Relation>(name, table, foreignTable);
}

}  // namespace dao
