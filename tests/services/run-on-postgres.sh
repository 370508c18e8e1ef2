#!/usr/bin/env bash
# Runs the services' tests again on a real PostgreSQL: starts the machine's cluster when it is
# down (as root, or through sudo), makes a role of this run's own (a fresh password; it may
# create databases, one for each test), runs the test binary given (by default the debug
# build's) with YATAI_TEST_PG set, and drops the role afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/debug/yatai_services_tests}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
pg_ctlcluster 15 main status >/dev/null 2>&1 || "${sudo[@]}" pg_ctlcluster 15 main start
psql_admin() { "${sudo[@]}" runuser -u postgres -- psql -qX -v ON_ERROR_STOP=1 "$@"; }

role="yatai_test_$$"
password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
# The password goes in on standard input, never on a command line.
psql_admin <<SQL
CREATE ROLE $role LOGIN CREATEDB PASSWORD '$password';
SQL
cleanup() {
  psql_admin -d postgres <<SQL >/dev/null 2>&1 || true
SELECT format('DROP DATABASE IF EXISTS %I WITH (FORCE)', datname) FROM pg_database
  WHERE pg_get_userbyid(datdba) = '$role' \gexec
DROP ROLE IF EXISTS $role;
SQL
}
trap cleanup EXIT
export PGPASSWORD=$password
YATAI_TEST_PG="postgresql://$role@127.0.0.1:5432/postgres" "$bin"
